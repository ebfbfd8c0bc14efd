// The in-memory song: flat 8-byte event records and one shared pool of
// variable-length data, with the limits every command keeps.
#pragma once

#include "bytestring.h"
#include "eventtypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

inline constexpr int MaxEvents = 32767;
inline constexpr int MaxTracks = 32767;
inline constexpr int MaxDataRecords = 32767;
inline constexpr std::int32_t MaxDeltaTime = 268435455;

struct TrackEvent {
    std::int32_t Time = 0;
    std::uint8_t Channel = 0;
    std::uint8_t Kind = 0;
    std::uint8_t Data1 = 0;
    std::uint8_t Data2 = 0;

    bool IsMeta() const { return Kind == EventKind::System && Channel == SystemEvent::Meta; }
    bool IsSysEx() const
    {
        return Kind == EventKind::System && (Channel == SystemEvent::SysEx || Channel == SystemEvent::SysExEscape);
    }
    int DataIndex() const { return Data1 * 256 + Data2; }
    void SetDataIndex(int index)
    {
        Data1 = static_cast<std::uint8_t>(index / 256);
        Data2 = static_cast<std::uint8_t>(index & 255);
    }
    std::uint8_t Status() const { return static_cast<std::uint8_t>(Kind * 16 + Channel); }

    friend bool operator==(const TrackEvent&, const TrackEvent&) = default;
};
static_assert(sizeof(TrackEvent) == 8, "TrackEvent is an 8-byte record");

// A meta event at time whose data is record dataIndex of the pool.
inline TrackEvent MetaEvent(std::int32_t time, int dataIndex)
{
    TrackEvent event;
    event.Time = time;
    event.Kind = NumberOf(EventKind::System);
    event.Channel = NumberOf(SystemEvent::Meta);
    event.SetDataIndex(dataIndex);
    return event;
}

struct DataRecord {
    std::uint8_t MetaType = 0;
    ByteString Data;

    friend bool operator==(const DataRecord&, const DataRecord&) = default;
};

// The first EventCount events are the track; the vector holds exactly them.
struct Track {
    std::vector<TrackEvent> Events;

    friend bool operator==(const Track&, const Track&) = default;
};

using SongSlot = std::vector<Track>;

class Song {
public:
    std::uint8_t Format = 0;
    std::int32_t TimeDivision = 0;
    // One slot of tracks per format number; the current tracks are Slots[Format].
    std::array<SongSlot, 256> Slots;
    std::vector<DataRecord> DataPool;

    int TrackCount() const { return static_cast<int>(Slots[Format].size()); }
    int EventCount(int t) const { return static_cast<int>(Slots[Format][t - 1].Events.size()); }
    int DataCount() const { return static_cast<int>(DataPool.size()); }

    // Tracks and events are numbered from 1.
    Track& TrackAt(int t) { return Slots[Format][t - 1]; }
    const Track& TrackAt(int t) const { return Slots[Format][t - 1]; }
    TrackEvent& Event(int t, int e) { return Slots[Format][t - 1].Events[e - 1]; }
    const TrackEvent& Event(int t, int e) const { return Slots[Format][t - 1].Events[e - 1]; }

    // The record of a system event; null when its index points outside the pool.
    DataRecord* RecordOf(const TrackEvent& event);
    const DataRecord* RecordOf(const TrackEvent& event) const;
    DataRecord& Record(int index) { return DataPool[index - 1]; }
    const DataRecord& Record(int index) const { return DataPool[index - 1]; }

    // Appends an empty record and returns its 1-based index; nothing when the pool is full.
    std::optional<int> AppendRecord();

    // No song: every slot, every track and the pool emptied.
    void Clear();
    bool IsEmpty() const { return TrackCount() == 0; }

    friend bool operator==(const Song&, const Song&) = default;
};
