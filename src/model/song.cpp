/*
 * Looks up, adds and clears pool records. Event indices count from 1, so 0 means no record.
 */
#include "song.h"

DataRecord* Song::RecordOf(const TrackEvent& event)
{
    const int index = event.DataIndex();
    if (index < 1 || index > DataCount())
        return nullptr;
    return &DataPool[index - 1];
}

const DataRecord* Song::RecordOf(const TrackEvent& event) const
{
    return const_cast<Song*>(this)->RecordOf(event);
}

std::optional<int> Song::AppendRecord()
{
    if (DataCount() >= MaxDataRecords)
        return std::nullopt;
    DataPool.emplace_back();
    return DataCount();
}

void Song::Clear()
{
    for (SongSlot& slot : Slots)
        SongSlot().swap(slot);
    std::vector<DataRecord>().swap(DataPool);
    Format = 0;
    TimeDivision = 0;
}
