// The time of an event line in the unit the user chose: ticks (the file's own
// count), bars:beats:ticks or minutes:seconds from the song's tempo and
// signature maps; the column of a whole track at once, and the reading back of
// a time typed in any unit.
#pragma once

#include "barmap.h"
#include "eventline.h"
#include "song.h"
#include "tempomap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TimeUnit : std::uint8_t { Ticks, Bars, Clock };

// The names the command line and the settings use: ticks, bars, clock.
std::string_view TimeUnitName(TimeUnit unit);
std::optional<TimeUnit> TimeUnitFromName(std::string_view name);

// The maps that hold for one track of a song.
struct SongTime {
    SongTime(const Song& song, int track);

    // The unit a track can show for the chosen one: SMPTE has no bars and shows
    // clock time; a division of 0 ticks per beat has neither and shows ticks.
    TimeUnit Shown(TimeUnit chosen) const;

    TempoMap Tempo;
    BarMap Bars;
};

// "BAR:BEAT:TICK" and "M:SS.mmm" (minutes as many as needed, milliseconds
// rounded to the nearest); the tick's number for Ticks.
void AppendTimeText(std::string& out, const SongTime& time, TimeUnit shown, std::int64_t tick);
std::string TimeText(const SongTime& time, TimeUnit shown, std::int64_t tick);
void AppendBarPosition(std::string& out, const BarPosition& position);
void AppendClockText(std::string& out, std::int64_t milliseconds);

// A time typed by the user: ticks ("480"), bars ("12:3:120") or clock time
// ("1:02.500", "0:05"). A clock time becomes the nearest tick (Rounded then
// says so); Error holds why a text names no time.
struct TypedTime {
    std::optional<std::int64_t> Tick;
    bool Rounded = false;
    std::string Error;
};
TypedTime ParseTypedTime(std::string_view text, const SongTime& time);
// Go To's note when no shown line is at or after the time.
std::string GoToPastEnd(std::int64_t tick);
// What a time dialog adds to its caption for a typed time: " = tick N".
std::string TypedTickNote(std::int64_t tick);
// Why a typed time that is a tick outside the bounds is refused.
std::string TypedTickOutside(std::int64_t tick, std::int64_t lower, std::int64_t upper);

// The first column of every event of one track in one unit, built in one walk
// along the track so that a full list costs a step per event.
class TimeColumn {
public:
    // Ticks: nothing is kept and the line shows the event's Time.
    TimeColumn() = default;
    // Builds the map the unit needs from the track's timing tracks.
    TimeColumn(const Song& song, int track, TimeUnit chosen);
    // With the maps built already: in formats 0 and 1 every track shares them.
    TimeColumn(const Song& song, int track, const SongTime& time, TimeUnit chosen);

    TimeUnit Shown() const { return shown_; }
    // The line of event e (from 1) of the track: its time in the column's unit,
    // a tab, the description; with a limit, its first limit characters.
    void AppendLine(std::string& out, const Song& song, int e, const TrackEvent& event, const LineStyle& style,
                    std::size_t limit = std::string::npos) const;

private:
    void Fill(const std::vector<TrackEvent>& events, const BarMap* bars, const TempoMap* tempo);

    TimeUnit shown_ = TimeUnit::Ticks;
    std::string texts_;
    std::vector<std::uint32_t> ends_; // end of event e's text in texts_ at e - 1
};
