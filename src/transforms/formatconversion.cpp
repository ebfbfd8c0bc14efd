#include "formatconversion.h"

#include "transformmessages.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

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

// Appends a record the caller has checked room for.
int AppendMeta(Song& song, MetaType type, ByteString data)
{
    const int index = *song.AppendRecord();
    DataRecord& record = song.Record(index);
    record.MetaType = NumberOf(type);
    record.Data = std::move(data);
    return index;
}

// The meta events that only make sense per track, left out of a merge.
bool IsTrackOnlyMeta(std::uint8_t type)
{
    switch (static_cast<MetaType>(type)) {
    case MetaType::Text: case MetaType::TrackName: case MetaType::InstrumentName:
    case MetaType::ChannelPrefix: case MetaType::Port: case MetaType::SequencerSpecific:
        return true;
    default:
        return false;
    }
}

// The channel map entry an event of the split goes to; -1 for an End Of Track,
// which the split leaves out.
int SplitEntry(const Song& song, const TrackEvent& event)
{
    if (event.Kind != EventKind::System)
        return event.Channel & 15;
    const auto type = MetaTypeOf(song, event);
    return type && *type == MetaType::EndOfTrack ? -1 : MetaEntry;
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
    // Every track is sized once; events are written through one cursor per entry.
    std::array<TrackEvent*, 17> write{};
    for (int k = 0; k < tracks; ++k) {
        const int entry = entryOf[k];
        std::vector<TrackEvent>& events = target[static_cast<std::size_t>(k)].Events;
        events.resize(static_cast<std::size_t>(counts[entry]));
        write[entry] = events.data();
        if (entry != MetaEntry)
            *write[entry]++ = MetaEvent(0, AppendMeta(song, MetaType::ChannelPrefix, {static_cast<std::uint8_t>(entry)}));
    }
    for (const TrackEvent& event : source) {
        const int entry = SplitEntry(song, event);
        if (entry >= 0)
            *write[entry]++ = event;
    }
    for (int k = 0; k < tracks; ++k) {
        TrackEvent*& end = write[entryOf[k]];
        *end = MetaEvent(end[-1].Time, AppendMeta(song, MetaType::EndOfTrack, {}));
    }

    song.Format = 1;
    SongSlot().swap(song.Slots[0]);
    return true;
}

namespace {

// The merge's heap holds one key per source track that still has events: the
// time of its next event above its track number, so that one integer comparison
// orders by time and then by track number.
using MergeKey = std::uint64_t;

MergeKey KeyOf(std::int32_t time, std::size_t track)
{
    const auto biased = static_cast<std::uint32_t>(time) ^ 0x80000000u; // negative times sort first
    return static_cast<MergeKey>(biased) << 32 | static_cast<std::uint32_t>(track);
}

std::size_t TrackOf(MergeKey key)
{
    return static_cast<std::size_t>(key & 0xFFFFFFFFu);
}

// A min-heap of keys. Replacing the smallest key walks the hole down to a leaf by
// the smaller child (a comparison without a branch to mispredict) and then lets
// the new key rise, which is short because a track's next event is usually late.
class MergeHeap {
public:
    explicit MergeHeap(std::size_t capacity) { keys_.reserve(capacity); }

    bool Empty() const { return keys_.empty(); }
    MergeKey Top() const { return keys_.front(); }

    void Push(MergeKey key)
    {
        keys_.push_back(key);
        Rise(keys_.size() - 1, key);
    }

    void ReplaceTop(MergeKey key)
    {
        const std::size_t size = keys_.size();
        // Most often the same track goes on (a chord, a run of one track's events).
        if ((size < 2 || key < keys_[1]) && (size < 3 || key < keys_[2])) {
            keys_[0] = key;
            return;
        }
        std::size_t hole = 0;
        std::size_t child = 1;
        while (child + 1 < size) {
            child += static_cast<std::size_t>(keys_[child + 1] < keys_[child]);
            keys_[hole] = keys_[child];
            hole = child;
            child = 2 * hole + 1;
        }
        if (child < size) {
            keys_[hole] = keys_[child];
            hole = child;
        }
        Rise(hole, key);
    }

    void PopTop()
    {
        const MergeKey last = keys_.back();
        keys_.pop_back();
        if (!keys_.empty())
            ReplaceTop(last);
    }

private:
    void Rise(std::size_t i, MergeKey key)
    {
        while (i > 0) {
            const std::size_t parent = (i - 1) / 2;
            if (!(key < keys_[parent]))
                break;
            keys_[i] = keys_[parent];
            i = parent;
        }
        keys_[i] = key;
    }

    std::vector<MergeKey> keys_;
};

} // namespace

bool ConvertToFormat0(Song& song, Prompter& prompter)
{
    if (song.Format != 1)
        return false;
    const SongSlot& source = song.Slots[1];

    std::int64_t total = 0;
    MergeHeap heap(source.size());
    std::vector<std::size_t> next(source.size(), 0);
    for (std::size_t t = 0; t < source.size(); ++t) {
        const std::vector<TrackEvent>& events = source[t].Events;
        total += static_cast<std::int64_t>(events.size());
        if (!events.empty())
            heap.Push(KeyOf(events.front().Time, t));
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
    while (!heap.Empty()) {
        const std::size_t t = TrackOf(heap.Top());
        const std::vector<TrackEvent>& events = source[t].Events;
        const TrackEvent& event = events[next[t]];
        ++taken;
        bool leaveOut = false;
        if (event.IsMeta()) {
            if (const auto type = MetaTypeOf(song, event))
                leaveOut = (*type == MetaType::EndOfTrack && taken < total) || IsTrackOnlyMeta(*type);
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

        if (++next[t] < events.size())
            heap.ReplaceTop(KeyOf(events[next[t]].Time, t));
        else
            heap.PopTop();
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
        merged.Events.push_back(MetaEvent(lastTime, AppendMeta(song, MetaType::EndOfTrack, {})));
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
