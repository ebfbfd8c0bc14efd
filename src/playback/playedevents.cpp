/*
 * Decides which events of a song reach the synth and in what order. PlayedTracks picks the tracks,
 * and MergedEvents merges them through a heap with one cursor per track that has events. The
 * predicates judge an event by its kind number and, for kind 15, by the bytes SysexOf finds.
 * Cursors point into the song's event lists, so those must not change during a walk.
 */
#include "playedevents.h"

#include "tempomap.h"

#include <algorithm>

namespace {

constexpr std::uint8_t SysexStart = 0xF0;
constexpr std::uint8_t SysexEnd = 0xF7;

} // namespace

std::vector<int> PlayedTracks(const Song& song, int shownTrack)
{
    return TimingTracks(song, shownTrack);
}

bool IsChasedEvent(const TrackEvent& event)
{
    // Looks at the kind alone: any event of kind 15 passes, and IsSoundingEvent has to settle
    // whether it holds a message.
    return event.Kind >= 11 && event.Kind <= 15;
}

SysexBytes SysexOf(const Song& song, const TrackEvent& event)
{
    if (event.Kind != 15 || (event.Channel != 0 && event.Channel != 7))
        return {};
    const DataRecord* record = song.RecordOf(event);
    if (!record)
        return {};
    const std::uint8_t* data = record->Data.data();
    std::size_t size = record->Data.size();
    // An F7 event carries raw bytes; it is a message only when they hold a
    // whole one, F0 to F7. An F0 event's bytes follow the F0.
    if (event.Channel == 7) {
        // The size test comes first, since it guards both reads. F0 7E F7 passes and leaves the
        // single byte 7E after the trimming below.
        if (size < 2 || data[0] != SysexStart || data[size - 1] != SysexEnd)
            return {};
        ++data;
        --size;
    }
    if (size > 0 && data[size - 1] == SysexEnd)
        --size;
    if (size == 0)
        return {};
    return {data, size};
}

bool IsSoundingEvent(const Song& song, const TrackEvent& event)
{
    if (event.Kind >= 8 && event.Kind <= 14)
        return true;
    return SysexOf(song, event).Size > 0;
}

MergedEvents::MergedEvents(const Song& song, const std::vector<int>& tracks)
{
    heap_.reserve(tracks.size());
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const std::vector<TrackEvent>& events = song.TrackAt(tracks[i]).Events;
        if (!events.empty())
            heap_.push_back({events.data(), events.data() + events.size(), static_cast<int>(i)});
    }
    std::make_heap(heap_.begin(), heap_.end(), Later);
}

bool MergedEvents::Later(const Cursor& a, const Cursor& b)
{
    // Standard heaps keep the largest element in front, so "later" as the ordering puts the
    // earliest event there.
    if (a.Next->Time != b.Next->Time)
        return a.Next->Time > b.Next->Time;
    return a.Order > b.Order;
}

void MergedEvents::Advance()
{
    std::pop_heap(heap_.begin(), heap_.end(), Later);
    Cursor& cursor = heap_.back();
    // An exhausted cursor is dropped, so the front one can be dereferenced until the heap is
    // empty.
    if (++cursor.Next == cursor.End)
        heap_.pop_back();
    else
        std::push_heap(heap_.begin(), heap_.end(), Later);
}
