#include "formatconversion.h"

#include "transformmessages.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint8_t EndOfTrackType = 47;
constexpr std::uint8_t ChannelPrefixType = 32;
constexpr int MetaEntry = 16; // the channel map's entry for meta and system events

void Refuse(Prompter& prompter, std::string_view text)
{
    prompter.Show(text, PromptIcon::Exclamation, PromptButtons::Ok);
}

std::optional<std::uint8_t> MetaTypeOf(const Song& song, const TrackEvent& event)
{
    const DataRecord* record = song.RecordOf(event);
    if (!record)
        return std::nullopt;
    return record->MetaType;
}

TrackEvent MetaEvent(std::int32_t time, int index)
{
    TrackEvent event;
    event.Time = time;
    event.Kind = 15;
    event.Channel = 15;
    event.SetDataIndex(index);
    return event;
}

// Appends a record the caller has checked room for.
int AppendMeta(Song& song, std::uint8_t type, ByteString data)
{
    const int index = *song.AppendRecord();
    DataRecord& record = song.Record(index);
    record.MetaType = type;
    record.Data = std::move(data);
    return index;
}

// The meta events that only make sense per track, left out of a merge.
bool IsTrackOnlyMeta(std::uint8_t type)
{
    switch (type) {
    case 1: case 3: case 4: case 32: case 33: case 127: return true;
    default: return false;
    }
}

// The channel map entry an event of the split goes to; -1 for an End Of Track,
// which the split leaves out.
int SplitEntry(const Song& song, const TrackEvent& event)
{
    if (event.Kind != 15)
        return event.Channel & 15;
    return MetaTypeOf(song, event) == EndOfTrackType ? -1 : MetaEntry;
}

} // namespace

bool ConvertToFormat1(Song& song, Prompter& prompter)
{
    if (song.Format != 0 || song.TrackCount() != 1)
        return false;
    const std::vector<TrackEvent>& source = song.Slots[0][0].Events;

    // A first pass sizes the new tracks and finds every reason to refuse, so that
    // nothing changes before the song is known to fit.
    std::array<int, 17> trackOf{};      // 0, or the 1-based new track of a map entry
    std::array<int, 17> entryOf{};      // the map entry of new track k + 1
    std::array<int, 17> counts{};       // events of each entry's track, End Of Track included
    std::array<std::int32_t, 17> last{}; // the time of each entry's last event so far
    int tracks = 0;
    bool gapTooLong = false;
    for (const TrackEvent& event : source) {
        const int entry = SplitEntry(song, event);
        if (entry < 0)
            continue;
        if (trackOf[entry] == 0) {
            trackOf[entry] = ++tracks;
            entryOf[tracks - 1] = entry;
            counts[entry] = entry == MetaEntry ? 1 : 2;
        }
        if (static_cast<std::int64_t>(event.Time) - last[entry] > MaxDeltaTime)
            gapTooLong = true;
        last[entry] = event.Time;
        ++counts[entry];
    }
    if (tracks == 0) {
        Refuse(prompter, transformmsg::EmptySong);
        return false;
    }
    for (int k = 0; k < tracks; ++k)
        if (counts[entryOf[k]] > MaxEvents) {
            Refuse(prompter, transformmsg::TooManyEvents);
            return false;
        }
    const int channelTracks = tracks - (trackOf[MetaEntry] != 0 ? 1 : 0);
    if (song.DataCount() + channelTracks + tracks > MaxDataRecords) {
        Refuse(prompter, transformmsg::TooManyRecords);
        return false;
    }
    if (gapTooLong) {
        Refuse(prompter, transformmsg::DeltaTooLong);
        return false;
    }

    SongSlot& target = song.Slots[1];
    target.assign(static_cast<std::size_t>(tracks), Track{});
    for (int k = 0; k < tracks; ++k) {
        const int entry = entryOf[k];
        std::vector<TrackEvent>& events = target[k].Events;
        events.reserve(static_cast<std::size_t>(counts[entry]));
        if (entry != MetaEntry)
            events.push_back(MetaEvent(0, AppendMeta(song, ChannelPrefixType, {static_cast<std::uint8_t>(entry)})));
    }
    for (const TrackEvent& event : source) {
        const int entry = SplitEntry(song, event);
        if (entry >= 0)
            target[static_cast<std::size_t>(trackOf[entry] - 1)].Events.push_back(event);
    }
    for (Track& track : target)
        track.Events.push_back(MetaEvent(track.Events.back().Time, AppendMeta(song, EndOfTrackType, {})));

    song.Format = 1;
    SongSlot().swap(song.Slots[0]);
    return true;
}

namespace {

// One source track in the merge: the time of its next event is the heap key,
// ties going to the lower track number.
struct MergeHead {
    std::int32_t Time;
    int Track;
    int Next;
};

bool Before(const MergeHead& a, const MergeHead& b)
{
    return a.Time < b.Time || (a.Time == b.Time && a.Track < b.Track);
}

// Restores the min-heap after the head at position 0 changed.
void SiftDown(std::vector<MergeHead>& heap)
{
    const std::size_t size = heap.size();
    std::size_t i = 0;
    const MergeHead moving = heap[0];
    for (;;) {
        std::size_t child = 2 * i + 1;
        if (child >= size)
            break;
        if (child + 1 < size && Before(heap[child + 1], heap[child]))
            ++child;
        if (!Before(heap[child], moving))
            break;
        heap[i] = heap[child];
        i = child;
    }
    heap[i] = moving;
}

void SiftUp(std::vector<MergeHead>& heap, std::size_t i)
{
    const MergeHead moving = heap[i];
    while (i > 0) {
        const std::size_t parent = (i - 1) / 2;
        if (!Before(moving, heap[parent]))
            break;
        heap[i] = heap[parent];
        i = parent;
    }
    heap[i] = moving;
}

} // namespace

bool ConvertToFormat0(Song& song, Prompter& prompter)
{
    if (song.Format != 1)
        return false;
    const SongSlot& source = song.Slots[1];

    std::int64_t total = 0;
    std::vector<MergeHead> heap;
    heap.reserve(source.size());
    for (std::size_t t = 0; t < source.size(); ++t) {
        const std::vector<TrackEvent>& events = source[t].Events;
        total += static_cast<std::int64_t>(events.size());
        if (!events.empty()) {
            heap.push_back({events.front().Time, static_cast<int>(t), 0});
            SiftUp(heap, heap.size() - 1);
        }
    }
    if (total == 0) {
        Refuse(prompter, transformmsg::AllTracksEmpty);
        return false;
    }
    if (total > MaxEvents) {
        Refuse(prompter, transformmsg::TooManyEvents);
        return false;
    }

    Track merged;
    merged.Events.reserve(static_cast<std::size_t>(total));
    std::int64_t taken = 0;
    std::int32_t previous = 0;
    bool lastLeftOut = false;
    std::int32_t lastTime = 0;
    while (!heap.empty()) {
        MergeHead& head = heap.front();
        const std::vector<TrackEvent>& events = source[static_cast<std::size_t>(head.Track)].Events;
        const TrackEvent& event = events[static_cast<std::size_t>(head.Next)];
        ++taken;
        bool leaveOut = false;
        if (event.IsMeta()) {
            if (const auto type = MetaTypeOf(song, event))
                leaveOut = (*type == EndOfTrackType && taken < total) || IsTrackOnlyMeta(*type);
        }
        if (!leaveOut) {
            if (static_cast<std::int64_t>(event.Time) - previous > MaxDeltaTime) {
                Refuse(prompter, transformmsg::DeltaTooLong);
                return false;
            }
            merged.Events.push_back(event);
            previous = event.Time;
        }
        lastLeftOut = leaveOut;
        lastTime = event.Time;

        if (++head.Next < static_cast<int>(events.size())) {
            head.Time = events[static_cast<std::size_t>(head.Next)].Time;
        } else {
            heap.front() = heap.back();
            heap.pop_back();
        }
        if (!heap.empty())
            SiftDown(heap);
    }

    // A merge whose last event was left out still ends with an End Of Track, at
    // the time the song ended.
    if (lastLeftOut) {
        if (song.DataCount() >= MaxDataRecords) {
            Refuse(prompter, transformmsg::TooManyRecords);
            return false;
        }
        if (static_cast<std::int64_t>(lastTime) - previous > MaxDeltaTime) {
            Refuse(prompter, transformmsg::DeltaTooLong);
            return false;
        }
        merged.Events.push_back(MetaEvent(lastTime, AppendMeta(song, EndOfTrackType, {})));
    }

    SongSlot& target = song.Slots[0];
    target.clear();
    target.push_back(std::move(merged));
    song.Format = 0;
    SongSlot().swap(song.Slots[1]);
    return true;
}

std::optional<std::string_view> FormatConversionRefusal(const Song& song)
{
    switch (song.Format) {
    case 0:
        if (song.TrackCount() > 1)
            return transformmsg::InvalidTrackSetup;
        return std::nullopt;
    case 1: return std::nullopt;
    case 2: return transformmsg::Format2;
    default: return transformmsg::InvalidFormat;
    }
}

TransformOutcome OfferFormatConversion(Song& song, Prompter& prompter)
{
    if (const auto refusal = FormatConversionRefusal(song)) {
        Refuse(prompter, *refusal);
        return TransformOutcome::Refused;
    }
    const std::string_view question = song.Format == 0 ? transformmsg::AskFormat0To1 : transformmsg::AskFormat1To0;
    if (prompter.Show(question, PromptIcon::Question, PromptButtons::YesNo) != PromptAnswer::Yes)
        return TransformOutcome::Unchanged;
    return ChangeFormat(song, prompter, song.Format == 0 ? 1 : 0);
}

TransformOutcome ChangeFormat(Song& song, Prompter& prompter, int format)
{
    if (song.Format == format)
        return TransformOutcome::Unchanged;
    if (const auto refusal = FormatConversionRefusal(song)) {
        Refuse(prompter, *refusal);
        return TransformOutcome::Refused;
    }
    const bool converted = song.Format == 0 ? ConvertToFormat1(song, prompter) : ConvertToFormat0(song, prompter);
    return converted ? TransformOutcome::Changed : TransformOutcome::Refused;
}
