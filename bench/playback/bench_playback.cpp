// Playback's figures: the offline render of a typical 3-minute song and of the
// first minute of the largest song of the peer comparison (200 tracks of 32,000
// events), as multiples of real time on one core, and the time from the Space
// key on the event list to the first audio buffer, through a null audio driver
// that takes buffers at a device's pace. build/bin/bench_playback [runs]
#include "dialogrunner.h"
#include "fakeprompter.h"
#include "fileio.h"
#include "liveplayer.h"
#include "mainwindow.h"
#include "memorytuning.h"
#include "offlinerender.h"
#include "reader.h"
#include "songgen.h"
#include "songplayer.h"
#include "steptiming.h"
#include "writer.h"

#include <QApplication>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <string_view>
#include <cstdlib>
#include <thread>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

const std::string SoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int Rate = 44100;

class NullRunner final : public DialogRunner {
public:
    int Run(QDialog&) override { return 0; }
};

class CountingSink final : public FrameSink {
public:
    std::int64_t Frames = 0;
    bool Write(const std::int16_t*, std::size_t count) override
    {
        Frames += static_cast<std::int64_t>(count);
        return true;
    }
};

void Put(ByteString& out, std::uint32_t delta, std::initializer_list<int> bytes)
{
    AppendVarLen(out, delta);
    for (const int b : bytes)
        out.push_back(static_cast<std::uint8_t>(b));
}

ByteString Track(const ByteString& events)
{
    ByteString out = BytesOf("MTrk");
    const ByteString closed = [&] {
        ByteString body = events;
        body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
        return body;
    }();
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(closed.size() >> shift));
    out.insert(out.end(), closed.begin(), closed.end());
    return out;
}

// A pop song of 3 minutes at 120 BPM, 480 ticks per beat: drums in eighths,
// bass in eighths, piano chords on every beat, a string pad, a melody; about
// 12,000 events and 20 to 30 voices sounding at once.
ByteString TypicalSong()
{
    constexpr int Beat = 480;
    constexpr int Beats = 360;
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    std::vector<ByteString> tracks(6);
    Put(tracks[0], 0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    const int programs[5][2] = {{0, 0}, {1, 33}, {2, 0}, {3, 48}, {4, 73}};
    for (const auto& [channel, program] : programs) {
        ByteString& t = tracks[static_cast<std::size_t>(channel + 1)];
        Put(t, 0, {0xC0 | channel, program});
        Put(t, 0, {0xB0 | channel, 7, 100});
        Put(t, 0, {0xB0 | channel, 10, 20 + 20 * channel});
    }
    ByteString& drums = tracks[1];
    Put(drums, 0, {0xB9, 7, 110});
    for (int e = 0; e < Beats * 2; ++e) {
        Put(drums, 0, {0x99, 42, 80});
        if (e % 4 == 0)
            Put(drums, 0, {0x99, 36, 110});
        if (e % 4 == 2)
            Put(drums, 0, {0x99, 38, 100});
        Put(drums, Beat / 2, {0x89, 42, 0});
    }
    for (int beat = 0; beat < Beats; ++beat) {
        const auto& chord = chords[(beat / 4) % 4];
        Put(tracks[2], 0, {0x91, chord[0] - 24, 100});
        Put(tracks[2], Beat / 2, {0x81, chord[0] - 24, 0});
        Put(tracks[2], 0, {0x91, chord[0] - 12, 100});
        Put(tracks[2], Beat / 2, {0x81, chord[0] - 12, 0});
        for (const int key : chord)
            Put(tracks[3], 0, {0x92, key, 80});
        for (int i = 0; i < 3; ++i)
            Put(tracks[3], i == 0 ? Beat - 20 : 0, {0x82, chord[i], 0});
        Put(tracks[3], 20, {0xB2, 64, beat % 4 == 0 ? 127 : 0});
        if (beat % 4 == 0) {
            for (const int key : chord)
                Put(tracks[4], 0, {0x93, key + 12, 60});
            for (int i = 0; i < 3; ++i)
                Put(tracks[4], i == 0 ? 4 * Beat : 0, {0x83, chord[i] + 12, 0});
        }
        Put(tracks[5], 0, {0x94, 72 + (beat * 7) % 12, 90});
        Put(tracks[5], Beat / 2, {0x84, 72 + (beat * 7) % 12, 0});
        Put(tracks[5], 0, {0xE4, 0, 64 + (beat % 3)});
        Put(tracks[5], 0, {0x94, 74 + (beat * 5) % 12, 90});
        Put(tracks[5], Beat / 2, {0x84, 74 + (beat * 5) % 12, 0});
    }
    ByteString file = BytesOf("MThd");
    file.insert(file.end(), {0, 0, 0, 6, 0, 1, 0, static_cast<std::uint8_t>(tracks.size()), 0x01, 0xE0});
    for (const ByteString& t : tracks) {
        const ByteString chunk = Track(t);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

std::shared_ptr<const Song> Load(const ByteString& bytes)
{
    FakePrompter prompter;
    prompter.DefaultYes = true;
    auto song = ReadSong(bytes, prompter);
    return song ? std::make_shared<const Song>(std::move(*song)) : nullptr;
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct RenderFigure {
    double AudioSeconds = 0;
    double WallSeconds = 0;
    double CpuSeconds = 0;
};

RenderFigure TimeRender(const std::shared_ptr<const Song>& song, std::int64_t maxFrames, int runs)
{
    std::vector<RenderFigure> figures;
    for (int run = 0; run < runs; ++run) {
        CountingSink sink;
        const double cpu = ThreadSeconds();
        const auto start = std::chrono::steady_clock::now();
        const AudioResult result = RenderOffline({song, 1, 0}, SoundFont, sink, {maxFrames});
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!result) {
            std::fprintf(stderr, "render failed: %s\n", result.Detail.c_str());
            return {};
        }
        figures.push_back({static_cast<double>(sink.Frames) / Rate, wall, ThreadSeconds() - cpu});
    }
    std::sort(figures.begin(), figures.end(),
              [](const RenderFigure& a, const RenderFigure& b) { return a.WallSeconds < b.WallSeconds; });
    return figures[figures.size() / 2];
}

// Milliseconds from the Space key to the first buffer the driver took: the
// first play of a window (once the sound font loaded in the background since
// the song opened), then the median of later plays; and from the Escape key
// to the end of the fade in the rendered sound.
struct Latency {
    double Preload = 0; // from the song's opening to the sound font loaded
    double First = 0;
    Timing Later;
    Timing Stop;
};

double MsSince(std::chrono::steady_clock::time_point start, std::int64_t steadyNs)
{
    return static_cast<double>(steadyNs
                               - std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count())
        / 1e6;
}

Latency TimeKeyToBuffer(const QString& songPath, int runs)
{
    FakePrompter prompter;
    NullRunner runner;
    MainWindow window(prompter, runner);
    LivePlayer* player = nullptr;
    window.Playback().SetFactory([&] {
        auto made = std::make_unique<LivePlayer>(SoundFont, AudioOutput::Null);
        player = made.get();
        return PlayerSetup{std::move(made), QString::fromStdString(SoundFont), {}};
    });
    const auto opened = std::chrono::steady_clock::now();
    window.Startup(songPath.toUtf8(), QStringLiteral(BRONTAVEL_BIN_DIR));
    window.show();
    auto* list = window.findChild<QListView*>(QStringLiteral("List1"));
    list->setFocus();
    QCoreApplication::processEvents();
    Latency latency;
    if (player) {
        player->WaitIdle();
        latency.Preload = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - opened).count();
    }
    std::vector<double> stops;
    const auto once = [&] {
        const auto start = std::chrono::steady_clock::now();
        QTest::keyClick(list, Qt::Key_Space);
        player->WaitIdle();
        while (player->FirstBufferTime() == 0)
            std::this_thread::yield();
        const double ms = MsSince(start, player->FirstBufferTime());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto escape = std::chrono::steady_clock::now();
        QTest::keyClick(list, Qt::Key_Escape);
        player->WaitIdle();
        // The fade's last frame is heard once the device has played what it held before it.
        stops.push_back(MsSince(escape, player->FadeEndTime())
                        + 1000.0 * player->OutputBufferedFrames() / Rate);
        QCoreApplication::processEvents();
        return ms;
    };
    latency.First = once();
    std::vector<double> later;
    for (int i = 0; i < runs; ++i)
        later.push_back(once());
    std::sort(later.begin(), later.end());
    latency.Later = {later[later.size() / 2], later.back()};
    std::sort(stops.begin(), stops.end());
    latency.Stop = {stops[stops.size() / 2], stops.back()};
    return latency;
}

// The typical song through the null output, which takes its buffers as a
// device of the real buffer's size would: how often and how long it would
// have run dry.
struct Gaps {
    double Seconds = 0;
    std::int64_t Underruns = 0;
    double LostMs = 0;
};

Gaps TimeGaps(const std::shared_ptr<const Song>& song, double seconds, int periodFrames, int periods)
{
    LivePlayer player(SoundFont, MakeNullStream(periodFrames, periods));
    player.Play({song, 1, 0});
    player.WaitIdle();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const OutputFigures figures = player.Figures();
    player.Stop();
    player.WaitIdle();
    return {static_cast<double>(figures.Frames) / Rate, figures.Underruns, 1000.0 * figures.LostFrames / Rate};
}

// bench_playback --device SECONDS [SERVER_PID]: plays the typical song through
// the real audio output (bench/playback/device-gaps records what the sound
// server made of it). With the server's process id, stops that process
// (SIGSTOP) after the play, times how long the window's player takes to say so
// and how long closing it takes, then lets the server go on (SIGCONT).
int PlayThroughDevice(const std::shared_ptr<const Song>& song, double seconds, pid_t server)
{
    FakePrompter prompter;
    const SongPlayer::Factory factory = [] {
        return PlayerSetup{std::make_unique<LivePlayer>(SoundFont, AudioOutput::Device), QString::fromStdString(SoundFont), {}};
    };
    auto player = std::make_unique<SongPlayer>(prompter);
    player->SetFactory(factory);
    player->Play(song, 1, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (server <= 0) {
        player->Stop();
        player.reset();
        for (const PromptCall& call : prompter.Calls)
            std::fprintf(stderr, "%s\n", call.Text.c_str());
        return prompter.Calls.empty() ? 0 : 1;
    }
    ::kill(server, SIGSTOP);
    const auto stopped = std::chrono::steady_clock::now();
    while (prompter.Calls.empty() && std::chrono::steady_clock::now() - stopped < std::chrono::seconds(10))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const double said = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stopped).count();
    std::printf("server stopped: %s after %.0f ms\n",
                prompter.Calls.empty() ? "nothing said" : prompter.Calls.front().Text.c_str(), said);
    const auto closing = std::chrono::steady_clock::now();
    player.reset();
    std::printf("closing the player took %.1f ms\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - closing).count());
    ::kill(server, SIGCONT);

    // Closing at once, before the player can have noticed the server's stop.
    player = std::make_unique<SongPlayer>(prompter);
    player->SetFactory(factory);
    player->Play(song, 1, 0);
    const auto again = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < again)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ::kill(server, SIGSTOP);
    const auto atOnce = std::chrono::steady_clock::now();
    player.reset();
    std::printf("closing the player at once after the server stopped took %.1f ms\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - atOnce).count());
    ::kill(server, SIGCONT);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    TuneAllocatorForLargeSongs();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 2 && std::string_view(argv[1]) == "--device") {
        const auto song = Load(TypicalSong());
        return PlayThroughDevice(song, std::atof(argv[2]), argc > 3 ? std::atoi(argv[3]) : 0);
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    const ByteString typicalBytes = TypicalSong();
    const ByteString largestBytes = GenerateSmf(1, 200, 32000, 200);
    const auto typical = Load(typicalBytes);
    const auto largest = Load(largestBytes);
    if (!typical || !largest) {
        std::fprintf(stderr, "a generated song did not load\n");
        return 1;
    }
    int typicalEvents = 0;
    for (int t = 1; t <= typical->TrackCount(); ++t)
        typicalEvents += typical->EventCount(t);

    std::printf("Sound font %s, 44,100 Hz, FluidSynth's defaults (one core); median of %d runs.\n\n",
                SoundFont.c_str(), runs);
    std::printf("| render | audio s | wall s | CPU s | x real time |\n|---|---:|---:|---:|---:|\n");
    const RenderFigure t = TimeRender(typical, 0, runs);
    std::printf("| typical song (%d tracks, %d events, 3 min) | %.1f | %.3f | %.3f | %.0f |\n", typical->TrackCount(),
                typicalEvents, t.AudioSeconds, t.WallSeconds, t.CpuSeconds, t.AudioSeconds / t.WallSeconds);
    const RenderFigure l = TimeRender(largest, 60 * Rate, std::max(1, runs / 2));
    std::printf("| largest song, first minute (200 tracks, 6.4 M events) | %.1f | %.3f | %.3f | %.0f |\n",
                l.AudioSeconds, l.WallSeconds, l.CpuSeconds, l.AudioSeconds / l.WallSeconds);

    QTemporaryDir folder;
    const QString typicalPath = folder.filePath("typical.mid");
    const QString largestPath = folder.filePath("largest.mid");
    ReplaceFileAtomically(typicalPath, typicalBytes);
    ReplaceFileAtomically(largestPath, largestBytes);
    std::printf("\nNull output: %d periods of %d frames (%.0f ms), taken at a device's pace.\n", DevicePeriods,
                DevicePeriodFrames, 1000.0 * DevicePeriods * DevicePeriodFrames / Rate);
    std::printf("\n| song | sound font loaded after opening, ms | Space to the first buffer: first play ms | "
                "later plays, median ms | worst ms | Escape to silence heard, median ms | worst ms |\n"
                "|---|---:|---:|---:|---:|---:|---:|\n");
    const Latency a = TimeKeyToBuffer(typicalPath, runs);
    std::printf("| typical song | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f |\n", a.Preload, a.First, a.Later.Median,
                a.Later.Worst, a.Stop.Median, a.Stop.Worst);
    const Latency b = TimeKeyToBuffer(largestPath, runs);
    std::printf("| largest song | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f |\n", b.Preload, b.First, b.Later.Median,
                b.Later.Worst, b.Stop.Median, b.Stop.Worst);

    const double seconds = qEnvironmentVariableIsSet("BENCH_GAP_SECONDS")
                               ? qEnvironmentVariable("BENCH_GAP_SECONDS").toDouble()
                               : 20.0;
    std::printf("\n| typical song through a null output of | seconds | underruns | silent ms | silent %% | load at "
                "the end |\n|---|---:|---:|---:|---:|---:|\n");
    // FluidSynth's own default beside the program's buffer. ALSA holds all the
    // periods; FluidSynth's PulseAudio driver asks for one period as its whole
    // latency and renders the next once its write is in, so it runs one period
    // ahead as 2 periods do here: with the default, 1.5 ms ahead; with the
    // program's buffer, 46 ms under either.
    const int buffers[][2] = {{64, 16}, {64, 2}, {DevicePeriodFrames, DevicePeriods}};
    for (const auto& [period, count] : buffers) {
        const Gaps gaps = TimeGaps(typical, seconds, period, count);
        double load = -1;
        getloadavg(&load, 1);
        std::printf("| %d periods of %d frames | %.1f | %lld | %.1f | %.2f | %.1f |\n", count, period, gaps.Seconds,
                    static_cast<long long>(gaps.Underruns), gaps.LostMs,
                    100.0 * gaps.LostMs / 1000.0 / std::max(gaps.Seconds, 1e-9), load);
    }
    return 0;
}
