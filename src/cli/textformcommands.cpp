/*
 * Runs the three text form commands and turns their results into exit statuses. Dump and diff send
 * the text to standard output through Print and their messages to standard error, so piped output
 * holds only the text; assemble writes a song file, so its messages may use standard output. Dump
 * and assemble return 1 on failure, while diff keeps 1 for songs that differ and returns 2 on
 * failure.
 */
#include "textformcommands.h"

#include "assembler.h"
#include "checkreport.h"
#include "dump.h"
#include "fileio.h"
#include "printprompter.h"
#include "songdiff.h"
#include "songfile.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* Program = "brontavel";

// Handed to DumpSong and DiffSongs as their output; a short write comes back as false.
bool Print(const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

bool FinishOutput()
{
    // The flush brings out failures of text still held in the buffer, such as a full disk; ferror
    // adds those of earlier writes.
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

int Usage(const char* reason)
{
    std::fprintf(stderr, "%s: %s\nTry 'brontavel --help' for more information.\n", Program, reason);
    return 2;
}

int RunDump(const FilePath& path, bool answerYes)
{
    PrintPrompter prompter(stderr, answerYes);
    Song song;
    if (!ReadSongFile(path, prompter, song).Opened())
        return 1;
    return textform::DumpSong(song, Print) && FinishOutput() ? 0 : 1;
}

// The text of TEXT, or of standard input for "-", at most as large as a file that is read.
std::optional<ByteString> ReadText(const QString& argument)
{
    if (argument != "-")
        return ReadWholeFile(FilePath::FromArgumentText(argument));
    ByteString text;
    std::uint8_t buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        // Tested before appending, so the text cannot grow past the limit; input of exactly
        // MaxFileSize bytes is still accepted.
        if (text.size() + got > static_cast<std::size_t>(MaxFileSize))
            return std::nullopt;
        text.insert(text.end(), buffer, buffer + got);
    }
    // fread returns 0 at the end of input and on an error alike. Only ferror tells them apart, and
    // without it a broken pipe read would pass for a complete, shorter text.
    if (std::ferror(stdin))
        return std::nullopt;
    return text;
}

int RunAssemble(const QString& textArgument, const FilePath& out, bool answerYes)
{
    PrintPrompter prompter(stdout, answerYes);
    const std::optional<ByteString> text = ReadText(textArgument);
    // Only a failed read stops here; empty input is still a value and goes on to the assembler.
    if (!text) {
        const std::string name = textArgument == "-" ? std::string("standard input")
                                                     : ShownPath(FilePath::FromArgumentText(textArgument).Native());
        prompter.ShowError("The text could not be read from " + name + ".");
        return 1;
    }
    // Passes a pointer into text's own bytes, so text has to stay alive and unchanged during the
    // call.
    textform::AssembleResult assembled =
        textform::AssembleSong({reinterpret_cast<const char*>(text->data()), text->size()});
    if (!assembled.Assembled) {
        prompter.ShowError(assembled.Fault.Text());
        return 1;
    }
    return WriteSongFile(*assembled.Assembled, out, prompter).Saved() ? 0 : 1;
}

int RunDiff(const FilePath& a, const FilePath& b, bool answerYes)
{
    PrintPrompter prompter(stderr, answerYes);
    Song first, second;
    if (!ReadSongFile(a, prompter, first).Opened() || !ReadSongFile(b, prompter, second).Opened())
        return 2;
    // Three outcomes: no value when the comparison could not be completed, otherwise whether the
    // songs differ.
    const std::optional<bool> differ =
        textform::DiffSongs(first, second, ShownPath(a.Native()), ShownPath(b.Native()), Print);
    if (!differ || !FinishOutput())
        return 2;
    return *differ ? 1 : 0;
}

} // namespace

TextFormOptions::TextFormOptions()
    : dump_("dump", "Print FILE in the text form, which --assemble reads back."),
      assemble_("assemble", "Read the text form from TEXT (- for standard input) and save the song to OUT."),
      diff_("diff", "Compare the songs A and B and print their differences as a diff of their dumps.")
{
}

void TextFormOptions::AddTo(QCommandLineParser& parser) const
{
    parser.addOptions({dump_, assemble_, diff_});
}

int TextFormOptions::Count(const QCommandLineParser& parser) const
{
    return int(parser.isSet(dump_)) + int(parser.isSet(assemble_)) + int(parser.isSet(diff_));
}

// Takes the first option set, in the order dump, assemble, diff, and ignores the others. A caller
// that wants to refuse a mix has to look at Count first: --dump with --diff counts 2 but would run
// only the dump.
std::optional<int> TextFormOptions::Run(const QCommandLineParser& parser, const QStringList& files,
                                        bool answerYes) const
{
    if (parser.isSet(dump_)) {
        if (files.size() != 1)
            return Usage("--dump takes exactly one FILE.");
        return RunDump(FilePath::FromArgumentText(files[0]), answerYes);
    }
    if (parser.isSet(assemble_)) {
        if (files.size() != 2)
            return Usage("--assemble takes TEXT and OUT.");
        return RunAssemble(files[0], FilePath::FromArgumentText(files[1]), answerYes);
    }
    if (parser.isSet(diff_)) {
        if (files.size() != 2)
            return Usage("--diff takes two files, A and B.");
        return RunDiff(FilePath::FromArgumentText(files[0]), FilePath::FromArgumentText(files[1]), answerYes);
    }
    return std::nullopt;
}
