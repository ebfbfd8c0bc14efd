/*
 * Walks two songs in step, from the header values through slots, tracks and events down to data
 * records, and returns a text for the first mismatch it meets. Track and event counts are compared
 * before their contents, so one index serves both songs in the inner loops. Each event's record is
 * looked up in its own song.
 */
#include "songcheck.h"

namespace {

// Slots are printed as indexed, from 0, but tracks and events from 1: (1, 1, 4) gives "slot 1
// track 2 event 5: ".
std::string Where(int slot, std::size_t t, std::size_t e)
{
    return "slot " + std::to_string(slot) + " track " + std::to_string(t + 1) + " event " + std::to_string(e + 1)
        + ": ";
}

std::string Pair(const char* what, long long a, long long b)
{
    return std::string(what) + " " + std::to_string(a) + " != " + std::to_string(b);
}

} // namespace

std::string SongDifference(const Song& a, const Song& b)
{
    if (a.Format != b.Format)
        return Pair("format", a.Format, b.Format);
    if (a.TimeDivision != b.TimeDivision)
        return Pair("time division", a.TimeDivision, b.TimeDivision);
    // Tracks in a slot other than the current format's count as a difference too.
    for (int s = 0; s < static_cast<int>(a.Slots.size()); ++s) {
        const SongSlot& sa = a.Slots[static_cast<std::size_t>(s)];
        const SongSlot& sb = b.Slots[static_cast<std::size_t>(s)];
        if (sa.size() != sb.size())
            return "slot " + std::to_string(s) + ": " + Pair("tracks", static_cast<long long>(sa.size()),
                                                             static_cast<long long>(sb.size()));
        for (std::size_t t = 0; t < sa.size(); ++t) {
            const auto& ea = sa[t].Events;
            const auto& eb = sb[t].Events;
            // No event has been compared yet, so a count mismatch names event 1 whichever event is
            // extra.
            if (ea.size() != eb.size())
                return Where(s, t, 0) + Pair("events", static_cast<long long>(ea.size()),
                                             static_cast<long long>(eb.size()));
            for (std::size_t e = 0; e < ea.size(); ++e) {
                const TrackEvent& x = ea[e];
                const TrackEvent& y = eb[e];
                if (x.Time != y.Time)
                    return Where(s, t, e) + Pair("time", x.Time, y.Time);
                if (x.Kind != y.Kind)
                    return Where(s, t, e) + Pair("kind", x.Kind, y.Kind);
                if (x.Channel != y.Channel)
                    return Where(s, t, e) + Pair("channel", x.Channel, y.Channel);
                // Kind 15 events point to a record by index, so their data bytes may differ
                // between equal songs. The kinds already match, so testing x is enough.
                if (x.Kind != 15) {
                    if (x.Data1 != y.Data1)
                        return Where(s, t, e) + Pair("data 1", x.Data1, y.Data1);
                    if (x.Data2 != y.Data2)
                        return Where(s, t, e) + Pair("data 2", x.Data2, y.Data2);
                    continue;
                }
                const DataRecord* ra = a.RecordOf(x);
                const DataRecord* rb = b.RecordOf(y);
                // Two missing records count as equal; the pointers differ here only when exactly
                // one is null.
                if (!ra || !rb) {
                    if (ra != rb)
                        return Where(s, t, e) + "only one event has a data record";
                    continue;
                }
                if (ra->MetaType != rb->MetaType)
                    return Where(s, t, e) + Pair("meta type", ra->MetaType, rb->MetaType);
                // Records of equal length print as "data length 4 != 4", hence the added note.
                if (ra->Data != rb->Data)
                    return Where(s, t, e) + Pair("data length", static_cast<long long>(ra->Data.size()),
                                                 static_cast<long long>(rb->Data.size()))
                        + (ra->Data.size() == rb->Data.size() ? " (same length, other bytes)" : "");
            }
        }
    }
    return {};
}

bool HasEmptyTrack(const Song& song)
{
    // Looks only at the current format's slot; a slot without tracks gives false.
    for (const Track& track : song.Slots[song.Format])
        if (track.Events.empty())
            return true;
    return false;
}
