// Times the event list's full rebuild of a 32767-event track through the real
// window (track chosen, a filter box clicked, "&None", "&All", each followed by
// painting the visible lines) beside building all 32767 event lines once.
// Run offscreen: QT_QPA_PLATFORM=offscreen build/bin/bench_eventlist
#include "steptiming.h"
#include "dialogrunner.h"
#include "eventline.h"
#include "fileio.h"
#include "mainwindow.h"
#include "nametablefiles.h"
#include "numbers.h"
#include "reader.h"
#include "writer.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = 31;
    QTemporaryDir folder;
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

    ExecDialogRunner runner;
    MainWindow window(prompter, runner);
    const long before = ResidentKiB();
    if (!window.Startup(path, ProgramFolder()))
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
    std::printf("  lines listed %d; list memory %zu bytes per line (event numbers only)\n", rows,
                sizeof(std::int32_t));
    std::printf("  resident memory after load, list and first paint: +%ld KiB over the empty window\n"
                "  (%.1f bytes per event; this counts the song, the file image read, fonts and the backing store)\n",
                loaded - before, (loaded - before) * 1024.0 / MaxEvents);
    return sink == 0 ? 1 : 0;
}
