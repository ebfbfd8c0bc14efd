/*
 * Reads a damaged song with the repairing reader, reports each change and saves the result. Parse
 * turns the options into a request, and RunRepair carries it out: it guards against overwriting
 * the input, repairs in memory, prints the entries and only then writes OUT. Messages and entries
 * take the same form, text or JSON lines, as the request chooses.
 */
#include "repaircommand.h"

#include "checkmessages.h"
#include "checkreport.h"
#include "printprompter.h"
#include "reader.h"
#include "repairreader.h"
#include "songfile.h"
#include "standardoutput.h"

#include <cstdio>
#include <string>

#include <sys/stat.h>

namespace {

// Through the checked writer, so that a lost report ends the command with the
// system's reason.
void Print(const std::string& text)
{
    PutText(stdout, text);
}

// Whether the two paths name one file: the same path, or one file by two names.
bool SameFile(const FilePath& a, const FilePath& b)
{
    // Equal paths match without asking the system, so this works even when nothing exists there.
    // Otherwise device and inode decide, which also catches links; if either stat fails, as for an
    // OUT not yet created, the files count as different.
    if (a == b)
        return true;
    struct stat first {};
    struct stat second {};
    return a.IsUsable() && b.IsUsable() && ::stat(a.Native().constData(), &first) == 0
        && ::stat(b.Native().constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

std::string JsonEntry(const RepairEntry& entry)
{
    // Optional keys bring their own trailing comma, which works because fault always follows them.
    // Offset 0 is a real place and is printed; track 0 is left out. An entry at offset 14 in track
    // 1 without a tick starts {"offset":14,"track":1,"fault":.
    std::string line = "{";
    if (entry.Offset >= 0)
        line += "\"offset\":" + std::to_string(entry.Offset) + ",";
    if (entry.Track > 0)
        line += "\"track\":" + std::to_string(entry.Track) + ",";
    if (entry.Tick)
        line += "\"tick\":" + std::to_string(*entry.Tick) + ",";
    line += "\"fault\":";
    AppendJsonString(line, entry.Fault);
    line += ",\"action\":";
    AppendJsonString(line, entry.Action);
    if (entry.More > 0)
        line += ",\"more\":" + std::to_string(entry.More);
    line += "}\n";
    return line;
}

// With --json every message is a JSON line too: {"message":"..."}.
class JsonPrompter final : public Prompter {
public:
    PromptAnswer Show(std::string_view text, PromptIcon, PromptButtons buttons) override
    {
        std::string line = "{\"message\":";
        std::string plain = PrintPrompter::Block(text);
        // Block ends in two line feeds whatever the text, so the subtraction cannot wrap, even for
        // an empty message.
        plain.resize(plain.size() - 2); // the blank line the text form puts after it
        AppendJsonString(line, plain);
        Print(line + "}\n");
        return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Ok;
    }
};

} // namespace

RepairOptions::RepairOptions()
    : repair_("repair", "Read FILE with the repairing reader, print every change it makes and save the song to OUT.",
              "OUT"),
      closeNotes_("close-notes", "With --repair: add a Note Off for every note still on at its track's end.")
{
}

void RepairOptions::AddTo(QCommandLineParser& parser) const
{
    parser.addOptions({repair_, closeNotes_});
}

std::optional<QString> RepairOptions::Parse(const QCommandLineParser& parser, RepairRequest& request) const
{
    if (!parser.isSet(repair_)) {
        if (parser.isSet(closeNotes_))
            return QString("--close-notes only goes with --repair.");
        return std::nullopt;
    }
    // Only Out and CloseNotes are filled here; In, AnswerYes and Json are left as the caller set
    // them.
    request.Out = FilePath::FromArgumentText(parser.value(repair_));
    request.CloseNotes = parser.isSet(closeNotes_);
    return std::nullopt;
}

int RunRepair(const RepairRequest& request)
{
    PrintPrompter printer(stdout, request.AnswerYes);
    JsonPrompter json;
    // The cast gives both branches the common type Prompter, which two unrelated derived classes
    // would not have.
    Prompter& prompter = request.Json ? static_cast<Prompter&>(json) : printer;
    if (SameFile(request.Out, request.In) && !request.AnswerYes) {
        std::fprintf(stderr, "brontavel: %s\n", checkmsg::OverwriteNeedsYes.data());
        return 2;
    }
    RepairOpen opened = RepairSongFile(request.In);
    if (opened.Unreadable) {
        ReportReadFailure(prompter);
        return 2;
    }
    RepairResult& result = opened.Result;
    if (!result.Repaired) {
        prompter.ShowError(result.Failure);
        return result.ReadFailed ? 2 : 1;
    }
    if (request.CloseNotes) {
        std::vector<RepairEntry> closed = CloseHangingNotes(*result.Repaired, true);
        // The added Note Offs go after the reader's entries, so the report lists them last.
        result.Entries.insert(result.Entries.end(), closed.begin(), closed.end());
    }
    for (const RepairEntry& entry : result.Entries)
        Print(request.Json ? JsonEntry(entry) : RepairEntryLine(entry) + "\n");
    // With JSON, a song that needed no change prints no entry at all, so every line stays an
    // object.
    if (result.Entries.empty() && !request.Json)
        Print(std::string(checkmsg::NothingToRepair) + "\n");
    std::fflush(stdout);
    const SaveOutcome saved = WriteSongFile(*result.Repaired, request.Out, prompter);
    return saved.Saved() ? 0 : 2;
}
