// Figures for the track-shape commands on a full track (32767 events), each the
// median of several runs; the bare baseline is one insert and one erase at the
// front of the same vector, the least any of them can cost.
#include "eventedit.h"
#include "song.h"
#include "trackedit.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

class SilentPrompter final : public Prompter {
public:
    PromptAnswer Show(std::string_view, PromptIcon, PromptButtons buttons) override
    {
        return buttons == PromptButtons::YesNo ? PromptAnswer::Yes : PromptAnswer::Ok;
    }
};

// A song of one track: events every 10 ticks, three to a time, so placement has ties to pass.
Song FullSong(int events)
{
    Song song;
    Track track;
    track.Events.resize(static_cast<std::size_t>(events));
    for (int k = 0; k < events; ++k) {
        TrackEvent& event = track.Events[static_cast<std::size_t>(k)];
        event.Time = (k / 3) * 10;
        event.Kind = 9;
        event.Data1 = static_cast<std::uint8_t>(k % 128);
        event.Data2 = 64;
    }
    song.Slots[0].push_back(std::move(track));
    return song;
}

// Median microseconds of work on a fresh copy of start; the copy is not timed.
double MedianMicros(const Song& start, const std::function<void(Song&)>& work)
{
    std::vector<double> times;
    for (int run = 0; run < 21; ++run) {
        Song song = start;
        const auto begin = std::chrono::steady_clock::now();
        work(song);
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Report(const char* what, double micros) { std::printf("%-44s %10.1f us\n", what, micros); }

}  // namespace

int main()
{
    SilentPrompter prompter;
    const Song almostFull = FullSong(MaxEvents - 1);
    const Song full = FullSong(MaxEvents);
    const std::int32_t lastTime = full.Event(1, MaxEvents).Time;

    Report("bare: insert and erase at the front", MedianMicros(full, [](Song& song) {
        auto& events = song.TrackAt(1).Events;
        events.insert(events.begin(), TrackEvent{});
        events.erase(events.begin());
    }));
    Report("add a Set Tempo at time 0, Top", MedianMicros(almostFull, [&](Song& song) {
        AddEvent(song, 1, 0, Placement::Top, {true, 81}, prompter);
    }));
    Report("add a Note On after the last, Bottom", MedianMicros(almostFull, [&](Song& song) {
        AddEvent(song, 1, lastTime, Placement::Bottom, {false, 9}, prompter);
    }));
    Report("begin editing the first event", MedianMicros(full, [&](Song& song) {
        BeginEdit(song, 1, 1, false, prompter);
    }));
    Report("delete the first event", MedianMicros(full, [&](Song& song) {
        DeleteEvent(song, 1, 1, 0, MaxEvents, prompter);
    }));
    Report("move the first event after the last", MedianMicros(full, [&](Song& song) {
        MoveEvent(song.TrackAt(1), 1, lastTime, Placement::Bottom);
    }));
    Report("move the last event to the start", MedianMicros(full, [&](Song& song) {
        MoveEvent(song.TrackAt(1), MaxEvents, 0, Placement::Top);
    }));
    Report("bounds of a middle event", MedianMicros(full, [&](Song& song) {
        volatile std::int32_t upper = ChangeTimeBounds(song.TrackAt(1), MaxEvents / 2).Upper;
        (void)upper;
    }));
    Report("exchange two simultaneous events", MedianMicros(full, [&](Song& song) {
        ReorderEvents(song.TrackAt(1), 2, 1, 1, ReorderDirection::Up);
    }));
    return 0;
}
