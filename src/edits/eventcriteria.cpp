/*
 * Tests a track's events against the criteria a user gave and lists the positions of those that
 * pass. MatchingEvents walks one track and asks Matches about the events, unless the criteria are
 * empty and all of them pass. Matches takes the criteria in turn and leaves at the first that
 * fails; the data record is looked up last, and only when a meta type or a text is asked for.
 */
#include "eventcriteria.h"

#include <algorithm>

std::optional<EventClass> ClassOf(const TrackEvent& event)
{
    switch (static_cast<EventKind>(event.Kind)) {
    case EventKind::NoteOff: return EventClass::NoteOff;
    case EventKind::NoteOn: return event.Data2 != 0 ? EventClass::NoteOn : EventClass::NoteOffStar;
    case EventKind::NoteAftertouch: return EventClass::NoteAftertouch;
    case EventKind::Controller: return EventClass::Controller;
    case EventKind::Instrument: return EventClass::Program;
    case EventKind::ChannelAftertouch: return EventClass::ChannelAftertouch;
    case EventKind::PitchBend: return EventClass::PitchBend;
    case EventKind::System:
        if (event.IsMeta())
            return EventClass::Meta;
        if (event.IsSysEx())
            return EventClass::SysEx;
        return std::nullopt;
    default: return std::nullopt;
    }
}

bool EventCriteria::IsEmpty() const
{
    // Compares every field, so TextIgnoresCase set alone already counts as not empty; such
    // criteria still match every event, only by way of Matches.
    return *this == EventCriteria{};
}

namespace {

std::optional<std::int32_t> NumberOfEvent(const TrackEvent& event)
{
    if (event.Kind >= NumberOf(EventKind::NoteOff) && event.Kind <= NumberOf(EventKind::Instrument))
        return event.Data1;
    return std::nullopt;
}

std::optional<std::int32_t> ValueOfEvent(const TrackEvent& event)
{
    if (event.Kind >= NumberOf(EventKind::NoteOff) && event.Kind <= NumberOf(EventKind::Controller))
        return event.Data2;
    if (event.Kind == EventKind::ChannelAftertouch)
        return event.Data1;
    // Instrument, pitch bend and system events have no value, so a Values range rejects them.
    return std::nullopt;
}

bool Holds(const std::optional<NumberRange>& range, std::optional<std::int32_t> value)
{
    // No range passes everything, even an event without the field; a given range needs a value,
    // which is tested before it is read.
    return !range || (value && range->Holds(*value));
}

unsigned char Folded(unsigned char c, bool fold)
{
    return fold && c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool Contains(const ByteString& data, const ByteString& part, bool fold)
{
    const auto same = [fold](unsigned char a, unsigned char b) { return Folded(a, fold) == Folded(b, fold); };
    return std::search(data.begin(), data.end(), part.begin(), part.end(), same) != data.end();
}

} // namespace

bool Matches(const EventCriteria& criteria, const Song& song, const TrackEvent& event)
{
    if (criteria.Classes != 0) {
        const auto c = ClassOf(event);
        // Note On is bit 0 and Note Off* is bit 2, so Classes = 5 takes the Note On events of any
        // velocity. An event without a class fails as soon as one bit is set.
        if (!c || (criteria.Classes & EventCriteria::Bit(*c)) == 0)
            return false;
    }
    if (criteria.Channels) {
        // Channel is stored from 0 while the range counts from 1: a stored 9 is tested as 10.
        if (!IsChannelKind(event.Kind) || !criteria.Channels->Holds(event.Channel + 1))
            return false;
    }
    if (!Holds(criteria.Numbers, NumberOfEvent(event)) || !Holds(criteria.Values, ValueOfEvent(event))
        || !Holds(criteria.Ticks, event.Time))
        return false;
    if (criteria.MetaTypeIs || !criteria.TextContains.empty()) {
        if (event.Kind != EventKind::System)
            return false;
        const DataRecord* record = song.RecordOf(event);
        if (!record)
            return false;
        if (criteria.MetaTypeIs && (!event.IsMeta() || record->MetaType != *criteria.MetaTypeIs))
            return false;
        if (!criteria.TextContains.empty() && !Contains(record->Data, criteria.TextContains, criteria.TextIgnoresCase))
            return false;
    }
    return true;
}

EventPositions MatchingEvents(const Song& song, int t, const EventCriteria& criteria)
{
    EventPositions positions;
    if (t < 1 || t > song.TrackCount())
        return positions;
    const std::vector<TrackEvent>& events = song.TrackAt(t).Events;
    const bool all = criteria.IsEmpty();
    if (all)
        positions.reserve(events.size());
    for (std::size_t i = 0; i < events.size(); ++i)
        if (all || Matches(criteria, song, events[i]))
            positions.push_back(static_cast<int>(i) + 1);
    return positions;
}
