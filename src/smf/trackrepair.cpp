// The repairing reader's reading of one track: event by event, each fault
// mended where it is met, two possible readings settled by a bounded look ahead.
#include "trackrepair.h"

#include "bytecursor.h"
#include "repairmessages.h"

#include <algorithm>

using namespace repairbytes;

namespace {

// How many events a look ahead reads before it calls a reading good; once a
// track's look aheads have read ProbeShare events for each event it holds
// (and a start), they read ProbeShort each, so that a track of nothing but
// faults still costs time in step with its length.
constexpr int ProbeEvents = 256;
constexpr int ProbeShort = 8;
constexpr std::int64_t ProbeShare = 64;
constexpr std::int64_t ProbeFirst = 4096;

bool IsChannelStatus(std::uint8_t status)
{
    return IsChannelKind(static_cast<std::uint8_t>(status >> 4));
}

int DataBytes(std::uint8_t status)
{
    return HasOneDataByte(static_cast<std::uint8_t>(status >> 4)) ? 1 : 2;
}

// The data bytes of a system common or real-time status; none for F0, F7 and FF.
std::optional<int> FixedDataBytes(std::uint8_t status)
{
    switch (status) {
    case 0xF1:
    case 0xF3: return 1;
    case 0xF2: return 2;
    case 0xF0:
    case 0xF7:
    case 0xFF: return std::nullopt;
    default: return 0;
    }
}


// A reading that ends with End Of Track where the track ends, or is still
// clean after ProbeEvents events (the look ahead cannot tell those apart),
// ranks above one that reaches the end without End Of Track; a reading that
// fails ranks by how far it got.
constexpr std::int64_t Clean = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Survived = Clean;
constexpr std::int64_t ReachedEnd = Clean - 1;

} // namespace

template <class View>
void TrackRepairer<View>::Add(std::size_t pos, std::optional<std::int32_t> tick, std::string fault, std::string action,
                        Group group)
{
    if (group != Group::None) {
        std::size_t& first = groups_[static_cast<std::size_t>(group)];
        if (first != None) {
            ++entries_[first].More;
            return;
        }
        first = entries_.size();
    }
    entries_.push_back({Offset(pos), trackNumber_, tick, std::move(fault), std::move(action), 0});
}

// Ends the track with an End Of Track.
template <class View>
bool TrackRepairer<View>::Close(Track& track, std::vector<DataRecord>& records, std::size_t begin)
{
    std::vector<TrackEvent>& events = track.Events;
    const bool closed = !events.empty() && events.back().IsMeta()
        && records[static_cast<std::size_t>(events.back().DataIndex() - 1)].MetaType == MetaType::EndOfTrack;
    if (!closed) {
        if (events.size() >= static_cast<std::size_t>(MaxEvents))
            return Fail(repairmsg::TooManyEvents(trackNumber_));
        const std::int32_t tick = events.empty() ? 0 : events.back().Time;
        Add(events.empty() ? begin : lastEventEnd_, tick,
            events.empty() ? repairmsg::fault::EmptyTrack() : repairmsg::fault::NoEndOfTrack(),
            repairmsg::action::EndOfTrackAdded(tick));
        DataRecord& end = records.emplace_back();
        end.MetaType = NumberOf(MetaType::EndOfTrack);
        events.push_back(MetaEvent(tick, static_cast<int>(records.size())));
    }
    return BridgeLongDeltas(events, records, begin);
}

// Every original delta time fits its four bytes, but an event left out joins
// the two around it: where that is more than a delta time holds, an empty Text
// event in between carries the rest.
template <class View>
bool TrackRepairer<View>::BridgeLongDeltas(std::vector<TrackEvent>& events, std::vector<DataRecord>& records,
                                     std::size_t begin)
{
    std::int32_t previous = 0;
    std::size_t left = 0; // the events left out, in the order of the track
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::int64_t delta = std::int64_t(events[i].Time) - previous;
        if (delta > MaxDeltaTime) {
            if (events.size() >= static_cast<std::size_t>(MaxEvents))
                return Fail(repairmsg::TooManyEvents(trackNumber_));
            // The entry points at the event left out between the two.
            while (left < leftOut_.size() && leftOut_[left].first < previous)
                ++left;
            const std::size_t at = left < leftOut_.size() ? leftOut_[left].second : begin;
            const std::int32_t tick = previous + MaxDeltaTime;
            Add(at, tick, repairmsg::fault::LongDelta(delta), repairmsg::action::BridgeAdded(tick));
            records.emplace_back().MetaType = NumberOf(MetaType::Text);
            events.insert(events.begin() + static_cast<std::ptrdiff_t>(i),
                          MetaEvent(tick, static_cast<int>(records.size())));
        }
        previous = events[i].Time;
    }
    return true;
}

// The reading only moves forward, so one search serves every position up to the tag it found.
template <class View>
std::size_t TrackRepairer<View>::TrackEndFrom(std::size_t pos)
{
    if (tagSearchedFrom_ == None || pos < tagSearchedFrom_ || pos > tagFound_) {
        tagSearchedFrom_ = pos;
        const std::size_t tag = FindTag(f_, pos, "MTrk");
        tagFound_ = tag == None ? f_.size() : tag;
    }
    return tagFound_;
}

// The events from begin up to limit. Trusted: limit is where the chunk's
// length ends. Otherwise limit is the next "MTrk" tag or the end of the
// file, and the track ends at its End Of Track or there.
template <class View>
TrackStop TrackRepairer<View>::Read(std::size_t begin, std::size_t limit, bool trusted, Track& track,
                              std::vector<DataRecord>& records)
{
    limit_ = limit;
    trusted_ = trusted;
    probeBudget_ = ProbeFirst;
    tagSearchedFrom_ = None;
    statusSearchedFrom_ = None;
    auto in = f_.CursorAt(limit, begin);
    std::vector<TrackEvent>& events = track.Events;
    // The smallest event takes two bytes; no track holds more than MaxEvents.
    events.reserve(std::min<std::size_t>((limit - std::min(limit, begin)) / 2 + 1, MaxEvents));
    std::int64_t time = 0;
    std::optional<std::uint8_t> previous; // the status of the event before
    std::optional<std::uint8_t> channel;  // the last channel status
    bool resume = false;                  // a status byte begins the next event, without a delta time
    std::optional<std::size_t> movedEnd;  // an End Of Track with events after it: its place in events
    int afterEnd = 0;
    std::size_t movedEndAt = 0;
    lastEventAt_ = begin;
    lastEventEnd_ = begin;
    const auto incomplete = [&](std::size_t at) {
        if (limit > at)
            Add(at, std::nullopt, repairmsg::fault::IncompleteEvent(static_cast<std::int64_t>(limit - at)),
                repairmsg::action::Dropped(static_cast<std::int64_t>(limit - at)));
        next_ = limit;
        return TrackStop::Limit;
    };
    const auto cut = [&](std::size_t at, std::optional<std::int32_t> tick, std::string fault) {
        next_ = trusted ? limit : TrackEndFrom(at);
        Add(at, tick, std::move(fault), repairmsg::action::CutHere());
        return TrackStop::Cut;
    };
    TrackStop stop = TrackStop::Limit;
    for (;;) {
        const std::size_t at = in.Position();
        if (!resume) {
            if (at >= limit) {
                next_ = limit;
                stop = TrackStop::Limit;
                break;
            }
            if (!trusted && TagAt(f_, at, "MTrk")) {
                next_ = at;
                stop = TrackStop::Tag;
                break;
            }
            const auto delta = in.VarLen();
            if (!delta) {
                stop = incomplete(at);
                break;
            }
            if (*delta < 0) {
                stop = cut(at, std::nullopt, repairmsg::fault::LongVarLen());
                break;
            }
            time += *delta;
            if (time > INT32_MAX) {
                stop = cut(at, std::nullopt, repairmsg::fault::TimePastLimit());
                break;
            }
        }
        const std::int32_t tick = static_cast<std::int32_t>(time);
        resume = false;
        std::uint8_t b = 0;
        if (!in.Peek(b)) {
            stop = incomplete(at);
            break;
        }
        std::uint8_t status = 0;
        if (b >= 0x80) {
            status = b;
            in.Skip();
        } else if (previous && IsChannelStatus(*previous)) {
            status = *previous;
        } else if (previous) {
            // After a meta or system-exclusive event: the strict reading repeats
            // its status; players continue the last channel status.
            const std::size_t here = in.Position();
            const std::int64_t strict = Probe(here, previous, ProbeStart::Body, *previous);
            const std::size_t next = channel ? here : NextStatus(here);
            const std::int64_t other = channel ? Probe(here, channel, ProbeStart::Body, *channel)
                : next == None                 ? std::int64_t(-1)
                                               : Probe(next, std::nullopt, ProbeStart::Status, 0);
            if (strict >= other) {
                status = *previous;
            } else if (channel) {
                status = *channel;
                Add(here, tick, repairmsg::fault::RunningAfterSystem(),
                    repairmsg::action::ChannelStatusContinues(*channel), Group::RunningContinued);
            } else {
                Add(here, tick, repairmsg::fault::RunningAfterSystem(), repairmsg::action::SkippedToStatus(),
                    Group::RunningSkipped);
                in.MoveTo(next);
                in.Byte(status);
            }
        } else {
            const std::size_t here = in.Position();
            const std::size_t next = NextStatus(here);
            if (next == None) {
                Add(here, tick, repairmsg::fault::FirstEventData(static_cast<std::int64_t>(limit - here)),
                    repairmsg::action::Dropped(static_cast<std::int64_t>(limit - here)));
                next_ = limit;
                stop = TrackStop::Limit;
                break;
            }
            Add(here, tick, repairmsg::fault::FirstEventData(static_cast<std::int64_t>(next - here)),
                repairmsg::action::Skipped(static_cast<std::int64_t>(next - here)));
            in.MoveTo(next);
            in.Byte(status);
        }

        TrackEvent event;
        event.Time = tick;
        event.Kind = static_cast<std::uint8_t>(status >> 4);
        event.Channel = status & 15;
        if (IsChannelStatus(status)) {
            std::array<std::uint8_t, 2> data{};
            const int count = DataBytes(status);
            bool dropped = false;
            bool short_ = false;
            for (int i = 0; i < count; ++i) {
                std::uint8_t d = 0;
                if (!in.Peek(d)) {
                    short_ = true;
                    break;
                }
                if (d >= 0x80) {
                    const std::size_t here = in.Position();
                    const std::int64_t flipped = FlippedScore(here, count - i, status);
                    const std::int64_t cutShort = Probe(here, std::nullopt, ProbeStart::Status, 0);
                    if (cutShort > flipped) {
                        Add(here, tick, repairmsg::fault::StatusInData(d), repairmsg::action::MessageDropped(),
                            Group::MessageDropped);
                        dropped = true;
                        break;
                    }
                    Add(here, tick, repairmsg::fault::StatusInData(d), repairmsg::action::LowSevenBits(d & 127),
                        Group::BitFlipped);
                    d &= 127;
                }
                data[static_cast<std::size_t>(i)] = d;
                in.Skip();
            }
            if (short_) {
                stop = incomplete(at);
                break;
            }
            if (dropped) {
                resume = true;
                continue;
            }
            event.Data1 = data[0];
            event.Data2 = data[1];
            channel = status;
        } else {
            if (const auto fixed = FixedDataBytes(status); fixed && b >= 0x80) {
                // A system common or real-time message is no event of a file, but
                // one may have been written as it goes down the wire.
                const std::size_t here = in.Position();
                const std::size_t after = here + static_cast<std::size_t>(*fixed);
                bool plain = after <= limit;
                for (std::size_t q = here; plain && q < after; ++q)
                    plain = f_[q] < 0x80;
                if (plain
                    && Probe(after, previous, ProbeStart::Event, 0)
                        > Probe(here, previous, ProbeStart::Body, status)) {
                    Add(at, tick, repairmsg::fault::SystemMessage(status),
                        repairmsg::action::MessageLeftOut(*fixed), Group::SystemMessage);
                    in.MoveTo(after);
                    leftOut_.push_back({tick, at});
                    continue;
                }
            }
            DataRecord record;
            if (event.Channel == SystemEvent::Meta && !in.Byte(record.MetaType)) {
                stop = incomplete(at);
                break;
            }
            const std::size_t lengthAt = in.Position();
            const auto length = in.VarLen();
            if (!length) {
                stop = incomplete(at);
                break;
            }
            const std::size_t dataAt = in.Position();
            const std::size_t end = trusted ? limit : TrackEndFrom(dataAt);
            const bool fits = *length >= 0 && static_cast<std::size_t>(*length) <= end - std::min(end, dataAt);
            // Data the end of the file cuts short is an incomplete event, not a length to mend.
            if (!fits && *length >= 0 && !trusted && end == f_.size()) {
                stop = incomplete(at);
                break;
            }
            const std::size_t take = fits ? static_cast<std::size_t>(*length) : end - std::min(end, dataAt);
            f_.Copy(dataAt, dataAt + take, record.Data);
            in.MoveTo(dataAt + take);
            if (!fits) {
                Add(lengthAt, tick, *length < 0 ? repairmsg::fault::LongVarLen()
                                                : repairmsg::fault::DataPastEnd(*length),
                    repairmsg::action::DataCut(static_cast<std::int64_t>(take)));
                next_ = end;
                stop = TrackStop::Cut;
            }
            const bool isEnd = event.Channel == SystemEvent::Meta && record.MetaType == MetaType::EndOfTrack;
            records.push_back(std::move(record));
            event.SetDataIndex(static_cast<int>(records.size()));
            if (!Push(events, event, at, in.Position()))
                return TrackStop::Cut;
            if (!fits)
                break;
            previous = status;
            if (isEnd) {
                const std::size_t after = in.Position();
                if (!trusted || after >= limit) {
                    next_ = after;
                    stop = TrackStop::EndOfTrack;
                    break;
                }
                if (AllZero(after, limit) || Probe(after, previous, ProbeStart::Event, 0) < ReachedEnd) {
                    const auto count = static_cast<std::int64_t>(limit - after);
                    Add(after, std::nullopt, repairmsg::fault::BytesAfterEnd(count),
                        repairmsg::action::Dropped(count));
                    next_ = limit;
                    stop = TrackStop::EndOfTrack;
                    break;
                }
                if (!movedEnd) {
                    movedEnd = events.size() - 1;
                    movedEndAt = at;
                } else {
                    events.pop_back(); // one End Of Track closes the track
                    leftOut_.push_back({tick, at});
                    Add(at, tick, repairmsg::fault::AnotherEndOfTrack(), repairmsg::action::LeftOut());
                }
            } else if (movedEnd) {
                ++afterEnd;
            }
            continue;
        }
        if (!Push(events, event, at, in.Position()))
            return TrackStop::Cut;
        if (movedEnd)
            ++afterEnd;
        previous = status;
    }
    if (movedEnd)
        MoveEndOfTrack(events, records, *movedEnd, movedEndAt, afterEnd);
    return stop;
}

template <class View>
bool TrackRepairer<View>::Push(std::vector<TrackEvent>& events, const TrackEvent& event, std::size_t at, std::size_t end)
{
    if (events.size() >= static_cast<std::size_t>(MaxEvents)) {
        Fail(repairmsg::TooManyEvents(trackNumber_));
        return false;
    }
    events.push_back(event);
    probeBudget_ += ProbeShare;
    lastEventAt_ = at;
    lastEventEnd_ = end;
    return true;
}

// An End Of Track that events followed goes after them; when they end with
// one of their own, that one closes the track and the first is left out.
template <class View>
void TrackRepairer<View>::MoveEndOfTrack(std::vector<TrackEvent>& events, const std::vector<DataRecord>& records,
                                   std::size_t index, std::size_t at, int afterEnd)
{
    const TrackEvent end = events[index];
    events.erase(events.begin() + static_cast<std::ptrdiff_t>(index));
    const TrackEvent& last = events.back();
    const bool closed = last.IsMeta()
        && records[static_cast<std::size_t>(last.DataIndex() - 1)].MetaType == MetaType::EndOfTrack;
    const std::int32_t tick = last.Time;
    if (!closed) {
        TrackEvent moved = end;
        moved.Time = tick;
        events.push_back(moved);
    }
    afterEnd = std::max(afterEnd, 1);
    Add(at, end.Time, repairmsg::fault::EventsAfterEnd(afterEnd),
        repairmsg::action::EndOfTrackMoved(afterEnd, tick));
}

template <class View>
bool TrackRepairer<View>::AllZero(std::size_t from, std::size_t to) const
{
    for (std::size_t q = from; q < to; ++q)
        if (f_[q] != 0)
            return false;
    return true;
}

// The next status byte from on; as with the tags, one search serves every
// position up to what it found, so a long run of data bytes is passed once.
template <class View>
std::size_t TrackRepairer<View>::NextStatus(std::size_t from)
{
    if (statusSearchedFrom_ == None || from < statusSearchedFrom_ || from > statusFound_) {
        statusSearchedFrom_ = from;
        statusFound_ = limit_;
        for (std::size_t q = from; q < limit_; ++q)
            if (f_[q] >= 0x80) {
                statusFound_ = q;
                break;
            }
    }
    return statusFound_ < limit_ ? statusFound_ : None;
}

// The reading that keeps the message: the status byte at pos is a data byte
// whose top bit flipped; the message's remaining data bytes follow it.
template <class View>
std::int64_t TrackRepairer<View>::FlippedScore(std::size_t pos, int remaining, std::uint8_t status) const
{
    const std::size_t after = pos + static_cast<std::size_t>(remaining);
    if (after > limit_)
        return static_cast<std::int64_t>(limit_);
    for (std::size_t q = pos + 1; q < after; ++q)
        if (f_[q] >= 0x80)
            return static_cast<std::int64_t>(q);
    return Probe(after, status, ProbeStart::Event, 0);
}

// How well a strict reading from pos on goes (see Clean): a bounded look
// ahead that builds nothing.
template <class View>
std::int64_t TrackRepairer<View>::Probe(std::size_t pos, std::optional<std::uint8_t> previous, ProbeStart start,
                                  std::uint8_t given) const
{
    auto in = f_.CursorAt(limit_, pos, Reach::Glance);
    const int bound = probeBudget_ > 0 ? ProbeEvents : ProbeShort;
    for (int n = 0; n < bound; ++n, --probeBudget_) {
        const std::size_t at = in.Position();
        std::uint8_t status = given;
        if (start == ProbeStart::Event) {
            if (at >= limit_ || (!trusted_ && TagAt(f_, at, "MTrk")))
                return ReachedEnd;
            const auto delta = in.VarLen();
            if (!delta || *delta < 0)
                return static_cast<std::int64_t>(at);
        }
        if (start != ProbeStart::Body) {
            std::uint8_t b = 0;
            if (!in.Peek(b))
                return static_cast<std::int64_t>(in.Position());
            if (b >= 0x80) {
                status = b;
                in.Skip();
            } else if (previous) {
                status = *previous;
            } else {
                return static_cast<std::int64_t>(in.Position());
            }
        }
        start = ProbeStart::Event;
        if (IsChannelStatus(status)) {
            for (int i = 0; i < DataBytes(status); ++i) {
                std::uint8_t d = 0;
                if (!in.Byte(d) || d >= 0x80)
                    return static_cast<std::int64_t>(in.Position());
            }
        } else {
            std::uint8_t type = 0;
            if ((status & 15) == SystemEvent::Meta && !in.Byte(type))
                return static_cast<std::int64_t>(in.Position());
            const auto length = in.VarLen();
            if (!length || *length < 0 || !in.Take(static_cast<std::size_t>(*length)))
                return static_cast<std::int64_t>(in.Position());
            if ((status & 15) == SystemEvent::Meta && type == MetaType::EndOfTrack
                && (!trusted_ || in.Position() == limit_))
                return Clean;
        }
        previous = status;
    }
    return Survived;
}

template class TrackRepairer<MemoryBytes>;
template class TrackRepairer<SourceBytes>;
