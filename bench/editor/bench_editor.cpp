// Times each step of the editor a user waits for, on the largest song (200
// tracks of 32,000 events, format 1, running status, meta and sysex data):
// start-up to the first painted window, loading the song with its first track
// listed, choosing a 32767-event track, a filter box click, scrolling the whole
// list page by page, and a save through the real file path. Then a song whose
// second line is a 16 MB text event against the same song with 5 bytes there:
// start-up to the first paint (with the process's peak memory) and scrolling.
// Offscreen unless QT_QPA_PLATFORM says otherwise: build/bin/bench_editor [runs]
#include "steptiming.h"
#include "listpainting.h"
#include "bytestring.h"
#include "dialogrunner.h"
#include "fileio.h"
#include "mainwindow.h"
#include "memorytuning.h"
#include "prompter.h"
#include "reader.h"
#include "writer.h"
#include "songgen.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QListView>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr double Instant = 100.0; // ms a step may take and still feel instant

class YesPrompter final : public Prompter {
public:
    // Questions and warnings; the note that a song was saved is not counted.
    int Calls = 0;
    PromptAnswer Show(std::string_view, PromptIcon icon, PromptButtons buttons) override
    {
        if (icon != PromptIcon::Information || buttons != PromptButtons::Ok)
            ++Calls;
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Yes;
    }
};

bool WriteSong(const QString& path, const ByteString& bytes)
{
    return ReplaceFileAtomically(path, bytes);
}

// The view lays out and paints what changed on the next pass of the event loop.
void Paint()
{
    QCoreApplication::processEvents();
}

struct Row {
    const char* What;
    Timing Time;
    bool Checked; // false for figures shown for context only
};

} // namespace

int main(int argc, char** argv)
{
    // The window's steps run in this process, with the allocator set as the program sets it.
    TuneAllocatorForLargeSongs();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;

    QTemporaryDir folder;
    const QString largest = folder.filePath(QStringLiteral("largest.mid"));
    const QString fullTrack = folder.filePath(QStringLiteral("fulltrack.mid"));
    const ByteString largestBytes = GenerateSmf(1, 200, 32000);
    if (!folder.isValid() || !WriteSong(largest, largestBytes)
        || !WriteSong(fullTrack, GenerateSmf(1, 2, MaxEvents, 200, 7))) {
        std::fprintf(stderr, "could not write the songs\n");
        return 1;
    }
    const QString programFolder = ProgramFolder();
    const QString program = QDir(programFolder).filePath(QStringLiteral("brontavel"));
    std::vector<Row> rows;

    // Start-up as the user sees it: the real program, launched without a file and
    // with the largest song, up to its first painted window, which it reports on
    // its output before it ends; the time to its exit is shown beside.
    std::vector<double> toExit;
    const auto launch = [&](const QString& argument) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BRONTAVEL_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), qEnvironmentVariable("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        process.setReadChannel(QProcess::StandardOutput);
        QStringList arguments;
        if (!argument.isEmpty())
            arguments << argument;
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        while (!process.canReadLine() && process.waitForReadyRead(30000)) {
        }
        const double painted = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        const bool ended = process.waitForFinished(30000);
        toExit.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (process.readLine().trimmed() != "painted" || !ended || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            std::fprintf(stderr, "%s did not start and stop cleanly\n", qPrintable(program));
            std::exit(1);
        }
        return painted;
    };
    const auto launches = [&](const char* what, const char* whatExit, const QString& argument) {
        toExit.clear();
        std::vector<double> painted;
        for (int i = 0; i < runs; ++i)
            painted.push_back(launch(argument));
        std::sort(painted.begin(), painted.end());
        std::sort(toExit.begin(), toExit.end());
        rows.push_back({what, {painted[painted.size() / 2], painted.back()}, true});
        rows.push_back({whatExit, {toExit[toExit.size() / 2], toExit.back()}, false});
    };
    // The text songs go first: the peak memory of the children so far is then theirs,
    // the short one's, then the larger of the two.
    const QString shortText = folder.filePath(QStringLiteral("shorttext.mid"));
    const QString longText = folder.filePath(QStringLiteral("longtext.mid"));
    if (!WriteSong(shortText, GenerateTextSmf(5, 2000)) || !WriteSong(longText, GenerateTextSmf(16u << 20, 2000))) {
        std::fprintf(stderr, "could not write the text songs\n");
        return 1;
    }
    const auto childPeakMiB = [] {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        return static_cast<double>(usage.ru_maxrss) / 1024;
    };
    launches("start-up, process to first paint, 5-byte text", "  the same, to the process's exit", shortText);
    const double shortPeak = childPeakMiB();
    launches("start-up, process to first paint, 16 MB text", "  the same, to the process's exit", longText);
    const double longPeak = childPeakMiB();
    launches("start-up, process to first paint, no file", "  the same, to the process's exit", {});
    launches("start-up, process to first paint, largest song", "  the same, to the process's exit", largest);

    // The same start-up inside this process: window, name tables, show, first paint.
    YesPrompter prompter;
    ExecDialogRunner runner;
    rows.push_back({"start-up in process: window, names, first paint", Measure(runs, [&] {
                        MainWindow window(prompter, runner);
                        PaintCounter counter;
                        window.installEventFilter(&counter);
                        if (!window.Startup({}, programFolder))
                            std::exit(1);
                        window.ShowCentred();
                        while (counter.Paints == 0)
                            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                    }),
                    true});

    MainWindow window(prompter, runner);
    if (!window.Startup(largest.toUtf8(), programFolder))
        return 1;
    window.ShowCentred();
    Paint();
    auto* list = window.findChild<QListView*>(QStringLiteral("List1"));
    auto* combo = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
    auto* box = window.findChild<QCheckBox*>(QStringLiteral("Check1_6"));
    if (!list || !combo || !box || window.CurrentSong().TrackCount() != 200) {
        std::fprintf(stderr, "the window did not load the largest song\n");
        return 1;
    }

    rows.push_back({"load the largest song, first track listed", Measure(runs, [&] {
                        window.LoadSong(LoadMode::ReadFile);
                        Paint();
                    }),
                    true});
    const long long events = [&] {
        long long n = 0;
        for (int t = 1; t <= window.CurrentSong().TrackCount(); ++t)
            n += window.CurrentSong().EventCount(t);
        return n;
    }();

    // Save writes the whole image through the same temporary-file-and-rename
    // path the Save button takes, over the file it was loaded from.
    const int promptsBefore = prompter.Calls;
    rows.push_back({"save the largest song", Measure(runs, [&] {
                        window.SaveSong();
                        Paint();
                    }),
                    true});
    const bool savedQuietly = prompter.Calls == promptsBefore && window.Document().State() == EditState::Unchanged;
    const bool savedSame = [&] {
        const auto bytes = ReadWholeFile(largest);
        YesPrompter quiet;
        const std::optional<Song> song = bytes ? ReadSong(*bytes, quiet) : std::nullopt;
        return song && song->TrackCount() == 200 && quiet.Calls == 0;
    }();

    // The other song holds two tracks of 32767 events: the list's limit.
    window.Startup(fullTrack.toUtf8(), programFolder);
    Paint();
    if (window.CurrentSong().EventCount(2) != MaxEvents) {
        std::fprintf(stderr, "the full track did not load\n");
        return 1;
    }
    rows.push_back({"choose a 32767-event track", Measure(
                                                       runs, [&] {
                                                           combo->setCurrentIndex(1);
                                                           Paint();
                                                       },
                                                       [&] {
                                                           combo->setCurrentIndex(0);
                                                           Paint();
                                                       }),
                    true});
    rows.push_back({"click a filter box (32767 events)", Measure(runs, [&] {
                        box->click();
                        Paint();
                    }),
                    true});
    if (!box->isChecked())
        box->click();
    Paint();

    // Scrolling: one page down at a time from the top to the bottom, each page painted.
    QScrollBar* bar = list->verticalScrollBar();
    int pages = 0;
    std::vector<double> pageTimes;
    const Timing whole = Measure(std::max(1, runs / 4), [&] { pages = ScrollPageByPage(*list, pageTimes); });
    std::sort(pageTimes.begin(), pageTimes.end());
    rows.push_back({"scroll one page (median over every page)",
                    {pageTimes[pageTimes.size() / 2], pageTimes.back()}, true});
    rows.push_back({"scroll the whole list, page by page", whole, false});
    rows.push_back({"jump from the top to the bottom", Measure(
                                                          runs, [&] {
                                                              bar->setValue(bar->maximum());
                                                              Paint();
                                                          },
                                                          [&] {
                                                              bar->setValue(bar->minimum());
                                                              Paint();
                                                          }),
                    true});

    // Scrolling the text songs page by page, from the top where the long line is.
    const auto scrollText = [&](const QString& path) {
        window.Startup(path.toUtf8(), programFolder);
        Paint();
        std::vector<double> times;
        for (int run = 0; run < runs; ++run)
            ScrollPageByPage(*list, times);
        std::sort(times.begin(), times.end());
        return Timing{times[times.size() / 2], times.back()};
    };
    const auto repaintText = [&](const QString& path) {
        window.Startup(path.toUtf8(), programFolder);
        Paint();
        bar->setValue(bar->minimum());
        Paint();
        return Measure(runs, [&] { list->viewport()->repaint(); });
    };
    rows.push_back({"repaint the first page, 5-byte text", repaintText(shortText), true});
    rows.push_back({"repaint the first page, 16 MB text", repaintText(longText), true});
    rows.push_back({"scroll one page, 5-byte text (median over pages)", scrollText(shortText), true});
    rows.push_back({"scroll one page, 16 MB text (median over pages)", scrollText(longText), true});

    // Where the load and the save spend their time, below the window.
    std::optional<ByteString> read;
    rows.push_back({"  load, of which: read the file", Measure(runs, [&] { read = ReadWholeFile(largest); }), false});
    std::optional<Song> decoded;
    rows.push_back({"  load, of which: decode the song", Measure(runs, [&] { decoded = ReadSong(*read, prompter); }), false});
    std::optional<ByteString> image;
    rows.push_back({"  save, of which: build the image", Measure(runs, [&] { image = BuildImage(*decoded, prompter).Image; }), false});
    rows.push_back({"  save, of which: write the file", Measure(runs, [&] { ReplaceFileAtomically(largest, *image); }), false});

    std::printf("Editor timings, %d runs each (offscreen: %s)\n", runs,
                qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM")));
    std::printf("largest song: 200 tracks, %lld events, %zu bytes; full track: %d events, %d lines, %d pages\n",
                events, largestBytes.size(), MaxEvents, list->model()->rowCount(), pages);
    std::printf("%-50s %10s %10s\n", "step", "median ms", "worst ms");
    bool instant = true;
    for (const Row& row : rows) {
        const bool ok = !row.Checked || row.Time.Median < Instant;
        instant = instant && ok;
        std::printf("%-50s %10.2f %10.2f%s\n", row.What, row.Time.Median, row.Time.Worst,
                    row.Checked ? (ok ? "" : "  OVER 100 ms") : "  (not a step of its own)");
    }
    std::printf("peak memory of the start-up: %.0f MiB with the 5-byte text, %.0f MiB the larger of both texts\n",
                shortPeak, longPeak);
    if (!savedQuietly || !savedSame) {
        std::printf("the save asked a question, warned, or wrote a file that does not read back\n");
        return 1;
    }
    std::printf(instant ? "every step under 100 ms\n" : "some steps take 100 ms or more\n");
    return instant ? 0 : 2;
}
