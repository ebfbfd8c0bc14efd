#include "commandline.h"

#include "bulkoptions.h"
#include "collectioncheck.h"
#include "eventline.h"
#include "fileio.h"
#include "headertext.h"
#include "listoptions.h"
#include "nametablefiles.h"
#include "printprompter.h"
#include "rendercommand.h"
#include "repaircommand.h"
#include "songfile.h"
#include "standardoutput.h"
#include "textformcommands.h"
#include "transformoptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// More threads than this would only wait for the disk and each other.
constexpr int MaxJobs = 1024;

constexpr std::string_view BatchOptions[] = {"--check", "--list", "--write", "--render", "--help", "-h", "--help-all",
                                             "--version", "-v", "--dump", "--assemble", "--diff", "--repair"};

// The options Qt's window classes take for themselves, with one dash or two; the
// window accepts no others.
struct WindowOption {
    std::string_view Name;
    bool TakesValue;
};
constexpr WindowOption WindowOptions[] = {
    {"platform", true},        {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},        {"qwindowtitle", true},  {"session", true},
    {"display", true},         {"geometry", true},           {"style", true},         {"stylesheet", true},
    {"qmljsdebugger", true},   {"fontengine", true},         {"dialogs", true},       {"reverse", false},
    {"widgetcount", false},    {"nograb", false},            {"dograb", false},       {"sync", false},
    {"testability", false}};

// The window option that arg names, if it names one: "-style", "--style", "-style=fusion".
const WindowOption* WindowOptionOf(std::string_view arg)
{
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    const std::string_view name = arg.substr(0, arg.find('='));
    for (const WindowOption& option : WindowOptions)
        if (option.Name == name)
            return &option;
    return nullptr;
}

// Turns the Latin-1 characters of text from `from` on into UTF-8, in place. Most
// lines are plain ASCII, so the common case is one pass that only counts.
void Latin1ToUtf8(std::string& text, std::size_t from)
{
    // Eight bytes at a time for the test whether there is anything to do.
    std::uint64_t any = 0;
    std::size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        any |= word;
    }
    for (; i < text.size(); ++i)
        any |= static_cast<unsigned char>(text[i]);
    if ((any & 0x8080808080808080u) == 0)
        return;
    std::size_t high = 0;
    for (i = from; i < text.size(); ++i)
        high += static_cast<unsigned char>(text[i]) >> 7;
    std::size_t read = text.size();
    text.resize(text.size() + high);
    std::size_t write = text.size();
    while (read > from) {
        const auto b = static_cast<unsigned char>(text[--read]);
        if (b < 128) {
            text[--write] = static_cast<char>(b);
        } else {
            text[--write] = static_cast<char>(0x80 | (b & 0x3F));
            text[--write] = static_cast<char>(0xC0 | (b >> 6));
        }
    }
}

// Writes the bytes of text from `from` on that would act on a terminal rather
// than show (the C0 controls but the tab, DEL and, where one byte is one
// Latin-1 character, the C1 controls) as \xNN, in place: a text event's data
// reaches the terminal only as characters, and each event stays on a line of
// its own. In a multi-byte encoding the bytes 80 to 9F belong to characters, so
// its C1 controls are escaped once it is decoded.
void EscapeControls(std::string& text, std::size_t from, bool latin1)
{
    const auto acts = [latin1](unsigned char b) {
        return (b < 0x20 && b != '\t') || b == 0x7F || (latin1 && b >= 0x80 && b <= 0x9F);
    };
    const auto first = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                                    [&](char c) { return acts(static_cast<unsigned char>(c)); });
    if (first == text.end())
        return;
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string escaped(text.begin() + static_cast<std::ptrdiff_t>(from), first);
    for (auto at = first; at != text.end(); ++at) {
        const auto b = static_cast<unsigned char>(*at);
        if (!acts(b)) {
            escaped += *at;
            continue;
        }
        escaped += "\\x";
        escaped += Digits[b >> 4];
        escaped += Digits[b & 15];
    }
    text.replace(from, std::string::npos, escaped);
}

// The characters of decoded UTF-8 text that act on the terminal or on the text
// around them: the C1 controls U+0080 to U+009F (C2 80 to C2 9F), written \xNN
// as in a Latin-1 line, and the line and paragraph separators and bidirectional
// controls (U+061C, U+200E, U+200F, U+2028 to U+202E, U+2066 to U+2069), written
// \xNN byte by byte as a shown path writes them.
void EscapeDecodedControls(std::string& text, std::size_t from)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
    // The length of the sequence at i that is to be escaped; 0 for any other.
    const auto acting = [&](std::size_t i) -> std::size_t {
        const unsigned char b = byte(i);
        if (b == 0xC2 && byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9F)
            return 2;
        if (b == 0xD8 && byte(i + 1) == 0x9C)
            return 2;
        if (b != 0xE2)
            return 0;
        const unsigned char second = byte(i + 1), third = byte(i + 2);
        if (second == 0x80 && (third == 0x8E || third == 0x8F || (third >= 0xA8 && third <= 0xAE)))
            return 3;
        return second == 0x81 && third >= 0xA6 && third <= 0xA9 ? 3 : 0;
    };
    // Most lines hold none of the three lead bytes; they cost one plain pass.
    const auto lead = [](char c) { return c == '\xC2' || c == '\xD8' || c == '\xE2'; };
    const auto start = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), lead);
    if (start == text.end())
        return;
    std::string escaped;
    std::size_t copied = from;
    for (std::size_t i = static_cast<std::size_t>(start - text.begin()); i < text.size(); ++i) {
        if (!lead(text[i]))
            continue;
        const std::size_t length = acting(i);
        if (length == 0)
            continue;
        escaped.append(text, copied, i - copied);
        const unsigned char first = byte(i);
        for (std::size_t k = first == 0xC2 ? 1 : 0; k < length; ++k) {
            const unsigned char b = byte(i + k);
            escaped += {'\\', 'x', Digits[b >> 4], Digits[b & 15]};
        }
        i += length - 1;
        copied = i + 1;
    }
    if (copied == from)
        return;
    escaped.append(text, copied, std::string::npos);
    text.replace(from, std::string::npos, escaped);
}

int UsageError(const QString& reason)
{
    std::fprintf(stderr, "brontavel: %s\n", reason.toLocal8Bit().constData());
    std::fprintf(stderr, "Try 'brontavel --help' for more information.\n");
    return 2;
}

int ListSong(const Song& song, const NameTables& names, bool flats, int onlyTrack, const ListRequest& choice,
             const BulkRequest& bulk)
{
    // Lines gather in one buffer that goes out in large writes: a call per line
    // would cost more than building the line.
    constexpr std::size_t Flush = std::size_t{1} << 16;
    std::FILE* out = stdout;
    std::string text;
    text.reserve(Flush + 4096);
    const auto put = [&]() {
        const bool written = PutText(out, text);
        text.clear();
        return written;
    };
    text = "Midi Format: " + FormatLabelText(song.Format) + "\n";
    text += "Number of Tracks: " + TracksLabelText(song.Format, song.TrackCount()) + "\n";
    text += "Time Division: " + TimeDivisionText(song.TimeDivision) + "\n";
    const LineStyle style{&names, flats};
    const TextEncoding encoding = ResolvedEncoding(song, choice.Encoding);
    // One pair of maps for the song, or for each track in format 2.
    std::optional<SongTime> time;
    for (int t = 1; t <= song.TrackCount(); ++t) {
        if (onlyTrack != 0 && t != onlyTrack)
            continue;
        text += TrackEntryText(t);
        text += '\n';
        if (choice.Time != TimeUnit::Ticks && (!time || song.Format == 2))
            time.emplace(song, t);
        const TimeColumn column = time ? TimeColumn(song, t, *time, choice.Time) : TimeColumn();
        int e = 0;
        for (const TrackEvent& event : song.TrackAt(t).Events) {
            ++e;
            if (!ListsEvent(bulk, song, t, event))
                continue;
            const std::size_t start = text.size();
            column.AppendLine(text, song, e, event, style);
            EscapeControls(text, start, encoding == TextEncoding::Latin1);
            text += '\n';
            if (encoding == TextEncoding::Latin1)
                Latin1ToUtf8(text, start);
            else
            {
                DecodeToUtf8(text, start, encoding);
                EscapeDecodedControls(text, start);
            }
            // An output that fails once takes nothing more; the end of the
            // command says why.
            if (text.size() >= Flush && !put())
                return 2;
        }
    }
    return put() ? 0 : 2;
}

// What the commands share once the arguments have been read.
struct BatchRequest {
    FilePath Path;
    bool AnswerYes = false;
};

int RunCheck(const BatchRequest& request)
{
    PrintPrompter prompter(stdout, request.AnswerYes);
    Song song;
    return ReadSongFile(request.Path, prompter, song).Opened() ? 0 : 1;
}

int RunList(const BatchRequest& request, bool flats, int onlyTrack, const ListRequest& choice,
            const BulkRequest& bulk)
{
    const NameTablesResult tables = LoadNameTables(QFile::encodeName(ProgramFolder()).toStdString());
    if (!tables.Tables) {
        std::fprintf(stderr, "%s\n", tables.Error.c_str());
        return 1;
    }
    PrintPrompter prompter(stderr, request.AnswerYes);
    Song song;
    if (!ReadSongFile(request.Path, prompter, song).Opened())
        return 1;
    if (onlyTrack > song.TrackCount())
        return UsageError(QString("the song has no track %1; it has %2.").arg(onlyTrack).arg(song.TrackCount()));
    if (const auto reason = BulkUsageError(bulk, song))
        return UsageError(*reason);
    return ListSong(song, *tables.Tables, flats, onlyTrack, choice, bulk);
}

int RunWrite(const BatchRequest& request, const TransformRequest& transforms, const BulkRequest& bulk,
             const FilePath& outPath)
{
    PrintPrompter prompter(stdout, request.AnswerYes);
    Song song;
    if (!ReadSongFile(request.Path, prompter, song).Opened())
        return 1;
    if (const auto reason = TransformUsageError(transforms, song))
        return UsageError(*reason);
    if (!ApplyTransforms(song, prompter, transforms))
        return 1;
    // The changes name the tracks of the song the transforms made.
    if (const auto reason = BulkUsageError(bulk, song))
        return UsageError(*reason);
    if (!ApplyBulkChanges(song, prompter, bulk))
        return 1;
    return WriteSongFile(song, outPath, prompter).Saved() ? 0 : 1;
}

// One file and no --json: the output of a single check, unchanged. Anything
// else: a block or a JSON line per file and a summary.
int RunCheckCommand(const QStringList& paths, bool answerYes, bool json, bool jobsGiven, const QString& jobsText)
{
    CollectionRequest request;
    request.AnswerYes = answerYes;
    request.Json = json;
    request.Jobs = DefaultJobs();
    if (jobsGiven) {
        bool ok = false;
        request.Jobs = jobsText.toInt(&ok);
        if (!ok || request.Jobs < 1 || request.Jobs > MaxJobs)
            return UsageError(QString("--jobs needs a number from 1 to %1.").arg(MaxJobs));
    }
    for (const QString& path : paths)
        request.Paths.push_back(FilePath::FromArgumentText(path));
    if (request.Paths.size() == 1 && !json && !IsFolder(request.Paths.front().Native()))
        return RunCheck({request.Paths.front(), answerYes});
    return RunCollectionCheck(request, stdout);
}

} // namespace

bool IsBatchCommand(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            return false;
        for (const std::string_view option : BatchOptions)
            if (arg == option || (arg.size() > option.size() && arg.substr(0, option.size()) == option
                                  && arg[option.size()] == '='))
                return true;
        if (arg.size() < 2 || arg[0] != '-')
            continue;
        // Any other option is refused as the batch commands refuse it.
        const WindowOption* window = WindowOptionOf(arg);
        if (!window)
            return true;
        if (window->TakesValue && arg.find('=') == std::string_view::npos)
            ++i;
    }
    return false;
}

namespace {

int RunCommand(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("brontavel");
    QCoreApplication::setApplicationVersion("0.3");

    QCommandLineParser parser;
    parser.setApplicationDescription("Brontavel, an editor for Standard MIDI Files.\n"
                                     "Without a command it opens FILE in the editor window.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption check("check", "Read FILE with the strict reader and print every message.");
    const QCommandLineOption list("list", "Print the header and the event lines of FILE.");
    const QCommandLineOption write("write", "Load FILE, apply the transforms below in their order and save the song to OUT.", "OUT");
    const QCommandLineOption yes("yes", "Answer Yes to every warning and question (No without it).");
    const QCommandLineOption flats("flats", "With --list: spell note names with flats.");
    const QCommandLineOption track("track", "With --list: list only track N; with --render: the track of a format 2 song.", "N");
    const QCommandLineOption jobs("jobs", "With --check: check N files at a time (default: one per core).", "N");
    const QCommandLineOption json("json", "With --check: print one JSON object per file and a summary.");
    const QCommandLineOption render("render", "Load FILE and render it to a 44,100 Hz stereo 16-bit WAV file OUT.", "OUT");
    const QCommandLineOption soundFont("soundfont", "With --render: the General MIDI sound font to play with.", "SF2");
    const QCommandLineOption from("from", "With --render: start at tick TICK of the song.", "TICK");
    parser.addOptions({check, list, write, render, yes, flats, track, soundFont, from, jobs, json});
    const TransformOptions transforms;
    transforms.AddTo(parser);
    const TextFormOptions textForm;
    textForm.AddTo(parser);
    const RepairOptions repairs;
    repairs.AddTo(parser);
    const BulkOptions bulkOptions;
    bulkOptions.AddTo(parser);
    const ListOptions listOptions;
    listOptions.AddTo(parser);
    parser.addPositionalArgument("FILE", "The Standard MIDI File; --check takes any number of files and folders.");

    // The file arguments must reach the disk as the bytes given, which
    // QCoreApplication::arguments() does not keep; this text keeps them.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(ArgumentText(argv[i]));
    if (!parser.parse(arguments))
        return UsageError(parser.errorText());
    // Printed here rather than by the parser, which would end the process
    // before the output is checked.
    if (parser.isSet("help") || parser.isSet("help-all"))
        return PutText(stdout, parser.helpText().toLocal8Bit().toStdString()) ? 0 : 2;
    if (parser.isSet("version"))
        return PutText(stdout, (app.applicationName() + ' ' + app.applicationVersion() + '\n').toStdString()) ? 0 : 2;

    const int commands = int(parser.isSet(check)) + int(parser.isSet(list)) + int(parser.isSet(write))
                         + int(parser.isSet(render)) + textForm.Count(parser) + int(repairs.IsSet(parser));
    if (commands != 1)
        return UsageError(
            "give exactly one of --check, --list, --write, --render, --dump, --assemble, --diff and --repair.");
    const QStringList files = parser.positionalArguments();
    if (!parser.isSet(check) && (parser.isSet(jobs) || (parser.isSet(json) && !repairs.IsSet(parser))))
        return UsageError("--jobs only goes with --check, --json with --check and --repair.");
    RepairRequest repair;
    if (const auto reason = repairs.Parse(parser, repair))
        return UsageError(*reason);
    if (!parser.isSet(list) && parser.isSet(flats))
        return UsageError("--flats only goes with --list.");
    if (!parser.isSet(list) && !parser.isSet(render) && parser.isSet(track))
        return UsageError("--track only goes with --list and --render.");
    TransformRequest request;
    if (const auto reason = transforms.Parse(parser, parser.isSet(write), request))
        return UsageError(*reason);
    BulkRequest bulk;
    if (const auto reason = bulkOptions.Parse(parser, parser.isSet(write), parser.isSet(list), bulk))
        return UsageError(*reason);
    ListRequest listRequest;
    if (const auto reason = listOptions.Parse(parser, parser.isSet(list), listRequest))
        return UsageError(*reason);
    int onlyTrack = 0;
    if (parser.isSet(track)) {
        bool ok = false;
        onlyTrack = parser.value(track).toInt(&ok);
        if (!ok || onlyTrack < 1)
            return UsageError("--track needs a track number from 1 up.");
    }
    if (!parser.isSet(render) && (parser.isSet(soundFont) || parser.isSet(from)))
        return UsageError("--soundfont and --from only go with --render.");
    std::int32_t fromTick = 0;
    if (parser.isSet(from)) {
        bool ok = false;
        fromTick = parser.value(from).toInt(&ok);
        if (!ok || fromTick < 0)
            return UsageError("--from needs a tick from 0 up.");
    }
    if (parser.isSet(check) && !files.isEmpty())
        return RunCheckCommand(files, parser.isSet(yes), parser.isSet(json), parser.isSet(jobs), parser.value(jobs));
    if (const auto status = textForm.Run(parser, files, parser.isSet(yes)))
        return *status;
    if (files.size() != 1)
        return UsageError(parser.isSet(check) ? "give at least one FILE or folder." : "give exactly one FILE.");
    const BatchRequest batch{FilePath::FromArgumentText(files.front()), parser.isSet(yes)};
    if (parser.isSet(list))
        return RunList(batch, parser.isSet(flats), onlyTrack, listRequest, bulk);
    if (repairs.IsSet(parser)) {
        repair.In = batch.Path;
        repair.AnswerYes = batch.AnswerYes;
        repair.Json = parser.isSet(json);
        return RunRepair(repair);
    }
    if (parser.isSet(render))
        return RenderToWav({FilePath::FromArgumentText(parser.value(render)), batch.Path, parser.value(soundFont),
                            fromTick, onlyTrack, batch.AnswerYes},
                           UsageError);
    return RunWrite(batch, request, bulk, FilePath::FromArgumentText(parser.value(write)));
}

} // namespace

int RunBatchCommand(int argc, char** argv)
{
    return CheckedExit(RunCommand(argc, argv));
}
