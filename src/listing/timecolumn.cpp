/*
 * Writes ticks as bars, clock time or plain numbers, reads typed times back into ticks, and builds
 * the time column of a whole track. SongTime holds the tempo and bar maps of a track and decides
 * through Shown which unit its time division allows; text is then made from that unit. TimeColumn
 * works ahead instead: Fill walks the events once and packs their times into one string, and
 * AppendLine cuts out the piece for one event. A column therefore fits the events it was built
 * from and has to be built again when their times or the maps change.
 */
#include "timecolumn.h"

#include "numbers.h"

#include <charconv>
#include <limits>

namespace {

// Digits only; nothing for an empty text or one past 18 digits.
std::optional<std::int64_t> Digits(std::string_view text)
{
    // Any number of 18 digits fits in 64 bits, so the limit rules out overflow before the
    // conversion.
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left over after the number, as in "12a", makes the whole part unreadable instead of
    // being dropped.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// n must lie in 0 .. 99; a larger value would give a character past '9' in the first place.
void AppendTwoDigits(std::string& out, std::int64_t n)
{
    out += static_cast<char>('0' + n / 10);
    out += static_cast<char>('0' + n % 10);
}

const std::string NotATime = "A time is a tick (480), bars, beats and ticks (12:3:120) or minutes and seconds (1:02.500).";

} // namespace

std::string_view TimeUnitName(TimeUnit unit)
{
    switch (unit) {
    case TimeUnit::Ticks: return "ticks";
    case TimeUnit::Bars: return "bars";
    case TimeUnit::Clock: return "clock";
    }
    return {};
}

std::optional<TimeUnit> TimeUnitFromName(std::string_view name)
{
    for (const TimeUnit unit : {TimeUnit::Ticks, TimeUnit::Bars, TimeUnit::Clock})
        if (TimeUnitName(unit) == name)
            return unit;
    return std::nullopt;
}

SongTime::SongTime(const Song& song, int track)
    : Tempo(song, TimingTracks(song, track)), Bars(song, TimingTracks(song, track))
{
}

TimeUnit SongTime::Shown(TimeUnit chosen) const
{
    // The order of the two tests lets the choice fall twice: Bars becomes Clock when there are no
    // bars, and that Clock becomes Ticks when there is no time either. A choice of Clock never
    // turns into Bars.
    if (chosen == TimeUnit::Bars && !Bars.HasBars())
        chosen = TimeUnit::Clock;
    if (chosen == TimeUnit::Clock && !Tempo.HasTime())
        chosen = TimeUnit::Ticks;
    return chosen;
}

void AppendBarPosition(std::string& out, const BarPosition& position)
{
    AppendNumber(out, position.Bar);
    out += ':';
    AppendNumber(out, position.Beat);
    out += ':';
    AppendNumber(out, position.Tick);
}

void AppendClockText(std::string& out, std::int64_t milliseconds)
{
    // The sign is written once and taken off first, since division and remainder of a negative
    // number would put minus values into the digits.
    if (milliseconds < 0) {
        out += '-';
        milliseconds = -milliseconds;
    }
    // For 62500 this gives 1 minute, then 62 % 60 = 2 seconds as "02" and the fraction 500,
    // together "1:02.500".
    AppendNumber(out, milliseconds / 60000);
    out += ':';
    AppendTwoDigits(out, milliseconds / 1000 % 60);
    out += '.';
    const std::int64_t fraction = milliseconds % 1000;
    out += static_cast<char>('0' + fraction / 100);
    AppendTwoDigits(out, fraction % 100);
}

// shown should be a unit that SongTime::Shown returned for the same maps, because nothing here
// falls back to another unit.
void AppendTimeText(std::string& out, const SongTime& time, TimeUnit shown, std::int64_t tick)
{
    switch (shown) {
    case TimeUnit::Ticks: AppendNumber(out, tick); break;
    case TimeUnit::Bars: AppendBarPosition(out, time.Bars.PositionOf(tick)); break;
    case TimeUnit::Clock: AppendClockText(out, time.Tempo.MillisecondsAt(tick)); break;
    }
}

std::string TimeText(const SongTime& time, TimeUnit shown, std::int64_t tick)
{
    std::string text;
    AppendTimeText(text, time, shown, tick);
    return text;
}

// The number of colons alone decides the kind of time: none is a tick, two are bars, one is clock
// time. Exactly one of Tick and Error is filled on return.
TypedTime ParseTypedTime(std::string_view text, const SongTime& time)
{
    text = Trimmed(text);
    std::vector<std::string_view> parts;
    // Empty parts are kept, so "1::3" has three parts and fails on the middle one, and an empty
    // text gives one empty part that Digits refuses.
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos)
            break;
        start = colon + 1;
    }
    TypedTime result;
    if (parts.size() == 1) {
        result.Tick = Digits(parts[0]);
        if (!result.Tick)
            result.Error = NotATime;
        return result;
    }
    if (parts.size() == 3) {
        const auto bar = Digits(parts[0]);
        const auto beat = Digits(parts[1]);
        const auto tick = Digits(parts[2]);
        if (!bar || !beat || !tick) {
            result.Error = NotATime;
            return result;
        }
        // TickOf checks the ranges and whether the song has bars at all, and its refusal is passed
        // on word for word.
        const auto found = time.Bars.TickOf({*bar, *beat, *tick});
        if (const auto* t = std::get_if<std::int64_t>(&found))
            result.Tick = *t;
        else
            result.Error = std::get<std::string>(found);
        return result;
    }
    if (parts.size() != 2) {
        result.Error = NotATime;
        return result;
    }
    // Minutes, then seconds below 60 with up to three decimals.
    const std::string_view secondsText = parts[1];
    const std::size_t point = secondsText.find('.');
    const std::string_view whole = secondsText.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : secondsText.substr(point + 1);
    const auto minutes = Digits(parts[0]);
    const auto seconds = Digits(whole);
    // A missing fraction counts as zero here; the test below still refuses a point with nothing
    // after it, as in "1:02.".
    const auto thousandths = fraction.empty() ? std::optional<std::int64_t>(0) : Digits(fraction);
    // Seconds need exactly two digits, so "1:2" is refused instead of being taken for 2 or 20
    // seconds. The bound on the minutes keeps the milliseconds near 2 * 10^12, far inside 64 bits.
    if (!minutes || !seconds || !thousandths || whole.size() != 2 || fraction.size() > 3
        || (point != std::string_view::npos && fraction.empty()) || *minutes > 35791394) {
        result.Error = NotATime;
        return result;
    }
    // Kept apart from the form check so that "1:75" gets a message about its seconds, not the
    // general one.
    if (*seconds >= 60) {
        result.Error = "A minute has 60 seconds: " + std::string(whole) + " is no second of one.";
        return result;
    }
    // Has to come before TickNearest, which needs a tempo map that gives ticks a length.
    if (!time.Tempo.HasTime()) {
        result.Error = "This song's time division gives its ticks no length in seconds.";
        return result;
    }
    std::int64_t ms = *thousandths;
    // Fills the decimals up to three places: in "1:02.5" the 5 becomes 500, and with 62 seconds
    // the sum is 62500. A fraction "05" becomes 50.
    for (std::size_t i = fraction.size(); i < 3; ++i)
        ms *= 10;
    ms += (*minutes * 60 + *seconds) * 1000;
    result.Tick = time.Tempo.TickNearest(ms);
    // Set for every clock time, even one that falls exactly on a tick.
    result.Rounded = true;
    return result;
}

std::string GoToPastEnd(std::int64_t tick)
{
    return "No line of the list is at or after tick " + NumberToText(tick) + ".";
}

std::string TypedTickNote(std::int64_t tick)
{
    return " = tick " + NumberToText(tick);
}

std::string TypedTickOutside(std::int64_t tick, std::int64_t lower, std::int64_t upper)
{
    return "That time is tick " + NumberToText(tick) + ", outside " + NumberToText(lower) + " .. "
           + NumberToText(upper) + ".";
}

TimeColumn::TimeColumn(const Song& song, int track, TimeUnit chosen)
{
    // Returning early leaves shown_ at Ticks and the column empty, which AppendLine takes as the
    // sign to write the plain event line.
    if (track < 1 || track > song.TrackCount() || chosen == TimeUnit::Ticks)
        return;
    // Only the map the column shows is built.
    const std::vector<int> tracks = TimingTracks(song, track);
    if (chosen == TimeUnit::Bars) {
        const BarMap bars(song, tracks);
        if (bars.HasBars()) {
            Fill(song.TrackAt(track).Events, &bars, nullptr);
            return;
        }
    }
    // Reached for Clock and for Bars without a bar map, the same fallback as in SongTime::Shown.
    // The maps may be local because Fill keeps only the finished texts.
    const TempoMap tempo(song, tracks);
    Fill(song.TrackAt(track).Events, nullptr, &tempo);
}

TimeColumn::TimeColumn(const Song& song, int track, const SongTime& time, TimeUnit chosen)
{
    if (track < 1 || track > song.TrackCount())
        return;
    switch (time.Shown(chosen)) {
    case TimeUnit::Ticks: return;
    case TimeUnit::Bars: Fill(song.TrackAt(track).Events, &time.Bars, nullptr); return;
    case TimeUnit::Clock: Fill(song.TrackAt(track).Events, nullptr, &time.Tempo); return;
    }
}

// Expects exactly one of the two maps. Without a usable tempo it returns before shown_ changes, so
// the column stays in ticks.
void TimeColumn::Fill(const std::vector<TrackEvent>& events, const BarMap* bars, const TempoMap* tempo)
{
    if (tempo && !tempo->HasTime())
        return;
    shown_ = bars ? TimeUnit::Bars : TimeUnit::Clock;
    ends_.reserve(events.size());
    texts_.reserve(events.size() * 10);
    // The walkers remember their place in the map, which makes events in time order cheap; a
    // binary search for each event is not needed.
    std::optional<BarMap::Walker> barWalker;
    std::optional<TempoMap::Walker> clockWalker;
    if (bars)
        barWalker.emplace(*bars);
    else
        clockWalker.emplace(*tempo);
    // A tick the previous event had takes that event's text again.
    std::int64_t previous = -1;
    std::size_t begin = 0;
    std::size_t length = 0;
    for (const TrackEvent& event : events) {
        // The test for an empty ends_ keeps the starting value -1 from matching before any text
        // exists. begin and length stay on the first copy, so a long chord formats its time once.
        if (event.Time == previous && !ends_.empty()) {
            texts_.append(texts_, begin, length);
        } else {
            begin = texts_.size();
            if (barWalker)
                AppendBarPosition(texts_, barWalker->PositionOf(event.Time));
            else
                AppendClockText(texts_, clockWalker->MillisecondsAt(event.Time));
            length = texts_.size() - begin;
            previous = event.Time;
        }
        // Repeated times are stored again, so each event has its own end. Texts "1:1:0", "1:1:0"
        // and "1:2:0" give the ends 5, 10 and 15.
        ends_.push_back(static_cast<std::uint32_t>(texts_.size()));
    }
}

void TimeColumn::AppendLine(std::string& out, const Song& song, int e, const TrackEvent& event,
                            const LineStyle& style, std::size_t limit) const
{
    const auto index = static_cast<std::size_t>(e - 1);
    // An e of 0 or less wraps to a huge index, so e itself is tested too. An event beyond the
    // column falls back to its tick.
    if (shown_ == TimeUnit::Ticks || e < 1 || index >= ends_.size()) {
        AppendEventLine(out, song, event, style, limit);
        return;
    }
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    const std::size_t start = out.size();
    out.append(texts_, begin, ends_[index] - begin);
    out += '\t';
    const std::size_t used = out.size() - start;
    // The time and tab alone reach the limit, so only their first characters stay: a limit of 3
    // leaves "1:1" of "1:1:0". Text that was in out before start is not touched.
    if (limit <= used) {
        out.resize(start + limit);
        return;
    }
    // The limit for "no limit" must pass unchanged; taking used from it would turn it into an
    // ordinary number.
    AppendEventDescription(out, song, event, style, limit == std::string::npos ? limit : limit - used);
}
