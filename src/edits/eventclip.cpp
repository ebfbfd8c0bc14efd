// Copied events: taking them from a track, their private clipboard bytes and
// putting them into a track again.
#include "bulkshared.h"

#include "editmessages.h"
#include "trackedit.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The bytes every clip starts with, a version in the last two.
constexpr std::array<std::uint8_t, 8> Magic = {'B', 'T', 'V', 'E', 'V', 'T', '0', '1'};
// Four bytes of time, then one each for channel, kind and the two data bytes. SerialiseClip and
// ParseClip must both follow a change of this layout.
constexpr std::size_t EventBytes = 8;

// Highest byte first, whatever the machine's own order: 480 is written as 0, 0, 1, 224.
void PutU32(ByteString& out, std::uint32_t n)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(n >> shift));
}

// Reads from a byte string without ever passing its end.
class Reader {
public:
    explicit Reader(const ByteString& bytes) : bytes_(bytes) {}
    // Subtracts instead of adding n to at_, so a huge n can't wrap round. The reading methods
    // below don't test for the end themselves; each read needs a Has that covers it.
    bool Has(std::size_t n) const { return bytes_.size() - at_ >= n; }
    std::uint8_t U8() { return bytes_[at_++]; }
    std::uint32_t U32()
    {
        std::uint32_t n = 0;
        for (int i = 0; i < 4; ++i)
            n = n << 8 | bytes_[at_++];
        return n;
    }
    ByteString Take(std::size_t n)
    {
        ByteString part(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                        bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
        at_ += n;
        return part;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    // Only a reference, so the byte string must outlive the reader.
    const ByteString& bytes_;
    std::size_t at_ = 0;
};

// Looks in the clip's own records, since the indices of a clip's events count from 1 into
// clip.Records and not into the song.
bool IsEndOfTrack(const EventClip& clip, const TrackEvent& e)
{
    const int index = e.DataIndex();
    return e.IsMeta() && index >= 1 && index <= static_cast<int>(clip.Records.size())
           && clip.Records[static_cast<std::size_t>(index - 1)].MetaType == MetaType::EndOfTrack;
}

// A System event must point at one of the records, numbered from 1. Other events need a channel
// kind and data bytes of 7 bits.
bool ValidEvent(const TrackEvent& e, std::size_t records)
{
    if (e.Channel > 15)
        return false;
    if (e.Kind == EventKind::System)
        return e.DataIndex() >= 1 && static_cast<std::size_t>(e.DataIndex()) <= records;
    return IsChannelKind(e.Kind) && e.Data1 <= 127 && e.Data2 <= 127;
}

} // namespace

EventClip CopyEvents(const Song& song, int t, const EventPositions& positions)
{
    EventClip clip;
    if (!ValidPositions(song, t, positions) || positions.empty())
        return clip;
    const Track& track = song.TrackAt(t);
    const std::int32_t first = track.Events[positions.front() - 1].Time;
    clip.Events.reserve(positions.size());
    for (const int p : positions) {
        TrackEvent e = track.Events[p - 1];
        // Times become relative to the first copied event: 480 and 600 are kept as 0 and 120, and
        // InsertEvents adds the target time.
        e.Time -= first;
        if (e.Kind == EventKind::System) {
            const DataRecord* record = song.RecordOf(e);
            // Each System event gets a record of its own, even an empty one if the song has none
            // for it, so the new index is simply the number of records so far.
            clip.Records.push_back(record ? *record : DataRecord{});
            e.SetDataIndex(static_cast<int>(clip.Records.size()));
        }
        clip.Events.push_back(e);
    }
    return clip;
}

// Checks the clip, drops its End Of Track events, tests the limits and works out every position
// before RedoBulk touches the song. A bad argument or malformed clip gives back the default
// outcome, while a broken limit gives a refusal with its message.
BulkOutcome InsertEvents(Song& song, int t, std::int32_t time, const EventClip& clip)
{
    BulkOutcome outcome;
    if (t < 1 || t > song.TrackCount() || time < 0 || clip.IsEmpty())
        return outcome;
    std::int32_t previous = 0;
    for (const TrackEvent& e : clip.Events) {
        if (e.Time < previous || !ValidEvent(e, clip.Records.size()))
            return outcome;
        previous = e.Time;
    }

    std::vector<TrackEvent> added;
    added.reserve(clip.Events.size());
    int records = 0;
    for (const TrackEvent& e : clip.Events) {
        if (IsEndOfTrack(clip, e)) {
            ++outcome.EndOfTrackLeftOut;
            continue;
        }
        records += int(e.Kind == EventKind::System);
        added.push_back(e);
    }
    const int k = static_cast<int>(added.size());
    // A clip of nothing but End Of Track events ends here, still telling how many were left out.
    if (k == 0)
        return outcome;
    Track& track = song.TrackAt(t);
    const int n = static_cast<int>(track.Events.size());
    if (n + k > MaxEvents)
        return Refusal(editmsg::PasteTrackFull(k));
    if (song.DataCount() + records > MaxDataRecords)
        return Refusal(editmsg::PastePoolFull(k));
    // Must come before the times are added below, where the 32-bit sum could overflow. The test
    // itself adds in 64 bits.
    const int late = static_cast<int>(std::count_if(added.begin(), added.end(), [time](const TrackEvent& e) {
        return static_cast<std::int64_t>(time) + e.Time > LargestTime;
    }));
    if (late > 0)
        return Refusal(editmsg::PasteTooLate(k, late), late);

    BulkRecord& record = outcome.Record;
    record.AddedRecords.reserve(static_cast<std::size_t>(records));
    int nextRecord = song.DataCount();
    for (TrackEvent& e : added) {
        if (e.Kind == EventKind::System) {
            // The old index is read before it is replaced. New records are numbered on from the
            // song's last: with 10 in the song, the first two become 11 and 12.
            record.AddedRecords.push_back(clip.Records[static_cast<std::size_t>(e.DataIndex() - 1)]);
            e.SetDataIndex(++nextRecord);
        }
        e.Time += time;
    }

    // Each new event comes after the events at or before its time; a closing
    // End Of Track stays last.
    const bool closed = IsClosedByEndOfTrack(song, track);
    const int staying = closed ? n - 1 : n;
    std::int64_t previousTime = 0;
    bool gapTooLarge = false;
    // Has to be called once for each event in its final order, because each gap is measured from
    // the call before.
    const auto follow = [&](std::int64_t at) {
        gapTooLarge = gapTooLarge || at - previousTime > MaxDeltaTime;
        previousTime = at;
    };
    record.NewPositions.reserve(added.size());
    int old = 0;
    int position = 0;
    for (const TrackEvent& e : added) {
        // The <= places new events behind old ones of equal time. With old times 0, 100 and 200,
        // new events at 100 and 150 get positions 3 and 4, counted in the finished track.
        while (old < staying && track.Events[static_cast<std::size_t>(old)].Time <= e.Time) {
            follow(track.Events[static_cast<std::size_t>(old++)].Time);
            ++position;
        }
        follow(e.Time);
        record.NewPositions.push_back(++position);
    }
    while (old < staying)
        follow(track.Events[static_cast<std::size_t>(old++)].Time);
    if (closed) {
        const std::int32_t closing = track.Events.back().Time;
        // The closing event is retimed only if something would otherwise stand after it. Its old
        // time goes into the record along with the new one.
        if (previousTime > closing) {
            record.EndOfTrackRetimed = true;
            record.EndOfTrackOldTime = closing;
            record.EndOfTrackNewTime = static_cast<std::int32_t>(previousTime);
            outcome.EndOfTrackMoved = true;
        }
        follow(std::max<std::int64_t>(previousTime, closing));
    }
    if (gapTooLarge)
        return Refusal(std::string(editmsg::PasteGapTooLarge));

    record.Kind = BulkRecord::Shape::Insertion;
    record.Track = t;
    // The events move into the record only now, as the loops above still read them.
    record.NewEvents = std::move(added);
    RedoBulk(song, record);
    outcome.Status = BulkStatus::Changed;
    outcome.Count = k;
    outcome.Selection = record.NewPositions;
    return outcome;
}

ByteString SerialiseClip(const EventClip& clip)
{
    ByteString out(Magic.begin(), Magic.end());
    // The 8 covers the two counts, and the 5 below a record's type byte and its length.
    std::size_t size = out.size() + 8 + clip.Events.size() * EventBytes;
    for (const DataRecord& record : clip.Records)
        size += 5 + record.Data.size();
    out.reserve(size);
    PutU32(out, static_cast<std::uint32_t>(clip.Events.size()));
    PutU32(out, static_cast<std::uint32_t>(clip.Records.size()));
    for (const TrackEvent& e : clip.Events) {
        PutU32(out, static_cast<std::uint32_t>(e.Time));
        out.insert(out.end(), {e.Channel, e.Kind, e.Data1, e.Data2});
    }
    for (const DataRecord& record : clip.Records) {
        out.push_back(record.MetaType);
        PutU32(out, static_cast<std::uint32_t>(record.Data.size()));
        out.insert(out.end(), record.Data.begin(), record.Data.end());
    }
    return out;
}

// Accepts only a complete, well-formed clip; any failed check gives nothing at all, not the part
// read so far.
std::optional<EventClip> ParseClip(const ByteString& bytes)
{
    Reader in(bytes);
    if (!in.Has(Magic.size() + 8) || !std::equal(Magic.begin(), Magic.end(), bytes.begin()))
        return std::nullopt;
    in.Take(Magic.size());
    const std::uint32_t events = in.U32();
    const std::uint32_t records = in.U32();
    // The counts are bounded before memory is reserved for them. This Has covers every read of the
    // event loop, and no clip made by CopyEvents has more records than events.
    if (events > static_cast<std::uint32_t>(MaxEvents) || records > events || !in.Has(events * EventBytes))
        return std::nullopt;
    EventClip clip;
    clip.Events.reserve(events);
    std::int32_t previous = 0;
    for (std::uint32_t i = 0; i < events; ++i) {
        TrackEvent e;
        const std::uint32_t time = in.U32();
        // Compared as unsigned first, so that a value above LargestTime is refused before the cast
        // could make it negative. Times may repeat but not fall.
        if (time > static_cast<std::uint32_t>(LargestTime) || static_cast<std::int32_t>(time) < previous)
            return std::nullopt;
        e.Time = previous = static_cast<std::int32_t>(time);
        e.Channel = in.U8();
        e.Kind = in.U8();
        e.Data1 = in.U8();
        e.Data2 = in.U8();
        if (!ValidEvent(e, records))
            return std::nullopt;
        clip.Events.push_back(e);
    }
    clip.Records.reserve(records);
    for (std::uint32_t i = 0; i < records; ++i) {
        if (!in.Has(5))
            return std::nullopt;
        DataRecord record;
        record.MetaType = in.U8();
        const std::uint32_t length = in.U32();
        // The length comes from the bytes themselves, so it is checked before Take builds a range
        // from it.
        if (!in.Has(length))
            return std::nullopt;
        record.Data = in.Take(length);
        clip.Records.push_back(std::move(record));
    }
    // Bytes left over mean that the counts and the content disagree, so the whole clip is refused.
    if (!in.AtEnd())
        return std::nullopt;
    return clip;
}
