// Times the event list's full rebuild of a 32767-event track through the real
// window (track chosen, a filter box clicked, "&None", "&All", each followed by
// painting the visible lines; the time unit and the text encoding switched)
// beside building all 32767 event lines once.
// Then the window on a song whose second line holds a 16 MB text event, against
// the same song with a short text there: first paint, repainting the page that
// shows the line, its tooltip, and scrolling the list page by page.
// Run offscreen: QT_QPA_PLATFORM=offscreen build/bin/bench_eventlist
#include "steptiming.h"
#include "listpainting.h"
#include "dialogrunner.h"
#include "eventline.h"
#include "fileio.h"
#include "mainwindow.h"
#include "nametablefiles.h"
#include "numbers.h"
#include "reader.h"
#include "songgen.h"
#include "textencoding.h"
#include "timecolumn.h"
#include "writer.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHelpEvent>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolTip>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

class YesPrompter final : public Prompter {
public:
    PromptAnswer Show(std::string_view, PromptIcon, PromptButtons buttons) override
    {
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Yes;
    }
};

// A mix of notes, controllers and tempo changes, 32766 events and End Of Track.
Song BigSong()
{
    Song song;
    song.Format = 1;
    song.TimeDivision = 96;
    song.Slots[1].resize(2);
    std::vector<TrackEvent>& events = song.Slots[1][0].Events;
    for (int i = 0; i < MaxEvents - 1; ++i) {
        TrackEvent e;
        e.Time = i * 12;
        switch (i % 8) {
        case 0: case 1: case 2: e.Kind = 9; e.Data1 = static_cast<std::uint8_t>(40 + i % 40); e.Data2 = 80; break;
        case 3: case 4: case 5: e.Kind = 9; e.Data1 = static_cast<std::uint8_t>(40 + i % 40); e.Data2 = 0; break;
        case 6: e.Kind = 11; e.Data1 = 7; e.Data2 = 100; break;
        default: {
            e.Kind = 15;
            e.Channel = 15;
            const int index = *song.AppendRecord();
            song.Record(index).MetaType = 81;
            song.Record(index).Data = {0x07, 0xA1, 0x20};
            e.SetDataIndex(index);
        }
        }
        events.push_back(e);
    }
    for (int t = 0; t < 2; ++t) {
        TrackEvent end;
        end.Kind = 15;
        end.Channel = 15;
        end.Time = song.Slots[1][static_cast<std::size_t>(t)].Events.empty() ? 0 : events.back().Time;
        const int index = *song.AppendRecord();
        song.Record(index).MetaType = 47;
        end.SetDataIndex(index);
        song.Slots[1][static_cast<std::size_t>(t)].Events.push_back(end);
    }
    return song;
}

long ResidentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : -1;
}

// The largest resident size this process has had, from the kernel's record.
long PeakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

// The window on path: started, shown and painted once per run; then, in one
// window, the page with the second line repainted, that line's tooltip shown
// afresh, and the list scrolled from top to bottom a page at a time. Runs in a
// process of its own, so that its peak memory is its own; prints one line of figures.
int LongLineCase(const QString& path, int runs)
{
    YesPrompter prompter;
    ExecDialogRunner runner;
    const double firstPaint = MedianMs(runs, [&] {
        MainWindow window(prompter, runner);
        PaintCounter counter;
        window.installEventFilter(&counter);
        if (!window.Startup(path.toUtf8(), ProgramFolder()))
            std::exit(1);
        window.show();
        while (counter.Paints == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });

    MainWindow window(prompter, runner);
    window.Startup(path.toUtf8(), ProgramFolder());
    window.show();
    QCoreApplication::processEvents();
    auto* list = window.findChild<QListView*>(QStringLiteral("List1"));
    const double repaint = MedianMs(runs, [&] { list->viewport()->repaint(); });
    // The step shows the line's tip in place of the first line's, so that the tip is laid out anew.
    const auto rest = [&](int row) {
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QHelpEvent event(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &event);
        QCoreApplication::processEvents();
    };
    const double tooltip = MedianMs(runs, [&] { rest(1); }, [&] { rest(0); });
    if (!QToolTip::isVisible())
        std::fprintf(stderr, "the line's tooltip did not show\n");
    std::vector<double> pages;
    for (int run = 0; run < runs; ++run)
        ScrollPageByPage(*list, pages);
    std::sort(pages.begin(), pages.end());
    std::printf("%.2f %.2f %.2f %.2f %ld\n", firstPaint, repaint, tooltip, pages.empty() ? 0.0 : pages[pages.size() / 2],
                PeakResidentKiB());
    return 0;
}

// Runs LongLineCase on path in a child process; its figures, empty on failure.
QList<double> LongLineFigures(const QString& path, int runs)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--long-line-case"), path, QString::number(runs)});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return {};
    QList<double> figures;
    for (const QByteArray& figure : child.readAllStandardOutput().trimmed().split(' '))
        figures.append(figure.toDouble());
    return figures.size() == 5 ? figures : QList<double>();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--long-line-case") == 0)
        return LongLineCase(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    const int runs = 31;
    QTemporaryDir folder;
    // The window remembers the time unit and the encoding chosen below; not in the user's settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    const QString path = folder.filePath(QStringLiteral("big.mid"));
    Song song = BigSong();
    YesPrompter prompter;
    const ImageResult image = BuildImage(song, prompter);
    if (!image.Image || !ReplaceFileAtomically(path, *image.Image)) {
        std::fprintf(stderr, "could not write the song\n");
        return 1;
    }
    const NameTablesResult tables = LoadNameTables(QFile::encodeName(ProgramFolder()).toStdString());
    if (!tables.Tables) {
        std::fprintf(stderr, "%s\n", tables.Error.c_str());
        return 1;
    }

    // Baseline: every line built once, as text and as the strings a list of widgets would keep.
    const LineStyle style{&*tables.Tables, false};
    std::string line;
    std::size_t sink = 0;
    const double baseline = MedianMs(runs, [&] {
        for (const TrackEvent& event : song.TrackAt(1).Events) {
            line.clear();
            AppendEventLine(line, song, event, style);
            sink += line.size();
        }
    });
    const double baselineStrings = MedianMs(runs, [&] {
        QStringList lines;
        lines.reserve(MaxEvents);
        for (const TrackEvent& event : song.TrackAt(1).Events) {
            line.clear();
            AppendEventLine(line, song, event, style);
            lines.append(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
        }
        sink += static_cast<std::size_t>(lines.size());
    });

    const double columnBars = MedianMs(runs, [&] { sink += TimeColumn(song, 1, TimeUnit::Bars).Shown() == TimeUnit::Bars; });
    const double columnClock = MedianMs(runs, [&] { sink += TimeColumn(song, 1, TimeUnit::Clock).Shown() == TimeUnit::Clock; });
    const double resolve = MedianMs(runs, [&] { sink += static_cast<int>(ResolvedEncoding(song, TextEncoding::Automatic)); });
    // Why the window keeps the two choices until it closes: a write of the settings file.
    const double remember = MedianMs(runs, [&] {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("brontavel"), QStringLiteral("brontavel"))
            .setValue(QStringLiteral("view/time"), sink % 2 ? QStringLiteral("bars") : QStringLiteral("ticks"));
        ++sink;
    });

    ExecDialogRunner runner;
    MainWindow window(prompter, runner);
    const long before = ResidentKiB();
    if (!window.Startup(path.toUtf8(), ProgramFolder()))
        return 1;
    window.show();
    auto* list = window.findChild<QListView*>(QStringLiteral("List1"));
    auto* combo = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
    auto* box = window.findChild<QCheckBox*>(QStringLiteral("Check1_6"));
    auto* none = window.findChild<QPushButton*>(QStringLiteral("Command6_0"));
    auto* all = window.findChild<QPushButton*>(QStringLiteral("Command6_1"));
    // The view lays out and paints its visible lines on the next pass of the event loop.
    const auto paint = [] { QCoreApplication::processEvents(); };
    paint();
    const long loaded = ResidentKiB();

    const double idle = MedianMs(runs, [&] {
        list->viewport()->update();
        paint();
    });
    const double track = MedianMs(
        runs, [&] {
            combo->setCurrentIndex(0);
            paint();
        },
        [&] {
            combo->setCurrentIndex(1);
            paint();
        });
    const double filter = MedianMs(runs, [&] {
        box->click();
        paint();
    });
    const double noneAll = MedianMs(runs, [&] {
        none->click();
        paint();
        all->click();
        paint();
    }) / 2;
    // The first column and the texts in another unit or encoding, each switch
    // from today's ticks and Latin-1 (the way back is not timed).
    auto* unit = window.findChild<QComboBox*>(QStringLiteral("Combo2"));
    auto* encoding = window.findChild<QComboBox*>(QStringLiteral("Combo3"));
    const auto switchTo = [&](QComboBox* choice, int index) {
        return MedianMs(
            runs, [&] {
                choice->setCurrentIndex(index);
                paint();
            },
            [&] {
                choice->setCurrentIndex(0);
                paint();
            });
    };
    const double bars = switchTo(unit, 1);
    const double clock = switchTo(unit, 2);
    const double shiftJis = switchTo(encoding, 3);
    const double automatic = switchTo(encoding, 4);
    unit->setCurrentIndex(2);
    encoding->setCurrentIndex(4);
    paint();
    const double filterClock = MedianMs(runs, [&] {
        box->click();
        paint();
    });
    unit->setCurrentIndex(0);
    encoding->setCurrentIndex(0);
    paint();
    const int rows = list->model()->rowCount();

    std::printf("32767-event track, median of %d runs\n", runs);
    std::printf("  baseline: build every line once           %8.2f ms\n", baseline);
    std::printf("  baseline: build every line as a QString   %8.2f ms\n", baselineStrings);
    std::printf("  painting the list with nothing changed    %8.2f ms\n", idle);
    std::printf("  rebuilds, with painting / without the painting above, as ratios to the first baseline\n");
    const auto row = [&](const char* what, double ms) {
        std::printf("  %-40s %8.2f ms  (%.2fx / %.2fx)\n", what, ms, ms / baseline, (ms - idle) / baseline);
    };
    row("track 1 chosen", track);
    row("filter box clicked", filter);
    row("\"&None\" or \"&All\" clicked", noneAll);
    row("time: ticks to Bars:Beats:Ticks", bars);
    row("time: ticks to Minutes:Seconds", clock);
    row("text: Latin-1 to Shift-JIS", shiftJis);
    row("text: Latin-1 to Automatic", automatic);
    row("filter box clicked, clock and Automatic", filterClock);
    std::printf("  of which the first column alone: bars %.2f ms, clock %.2f ms; Automatic's look at every text %.2f ms\n",
                columnBars, columnClock, resolve);
    std::printf("  (one write of the settings file, kept for the window's close: %.2f ms)\n", remember);
    std::printf("  lines listed %d; list memory %zu bytes per line (event numbers only)\n", rows,
                sizeof(std::int32_t));
    std::printf("  resident memory after load, list and first paint: +%ld KiB over the empty window\n"
                "  (%.1f bytes per event; this counts the song, the file image read, fonts and the backing store)\n",
                loaded - before, (loaded - before) * 1024.0 / MaxEvents);

    // The same song with a 16 MB text event on its second line, and with 5 bytes there.
    const int longRuns = 5;
    const QString longPath = folder.filePath(QStringLiteral("longtext.mid"));
    const QString shortPath = folder.filePath(QStringLiteral("shorttext.mid"));
    if (!ReplaceFileAtomically(longPath, GenerateTextSmf(16u << 20, 2000))
        || !ReplaceFileAtomically(shortPath, GenerateTextSmf(5, 2000))) {
        std::fprintf(stderr, "could not write the text songs\n");
        return 1;
    }
    const QList<double> longLine = LongLineFigures(longPath, longRuns);
    const QList<double> shortLine = LongLineFigures(shortPath, longRuns);
    if (longLine.isEmpty() || shortLine.isEmpty()) {
        std::fprintf(stderr, "a text song did not run\n");
        return 1;
    }
    std::printf("\n2000-line track whose second line is a text event, median of %d runs, each song in a process of its own\n",
                longRuns);
    std::printf("  %-44s %12s %12s\n", "", "16 MB text", "5-byte text");
    const char* const what[] = {"start, load and first paint", "repaint the page showing the line",
                                "show the line's tooltip", "scroll one page (median of every page)"};
    for (int i = 0; i < 4; ++i)
        std::printf("  %-44s %9.2f ms %9.2f ms\n", what[i], longLine[i], shortLine[i]);
    std::printf("  %-44s %8.0f MiB %8.0f MiB\n", "peak resident memory of the process", longLine[4] / 1024,
                shortLine[4] / 1024);
    return sink == 0 ? 1 : 0;
}
