/*
 * Builds the expectation texts that carry a number or a field's name, each as a phrase without a
 * closing full stop. The limits come from MaxDeltaTime, MaxEvents and MaxDataRecords, so a text
 * follows when its constant changes.
 */
#include "textformmessages.h"

#include "numbers.h"
#include "song.h"

namespace tfmsg {

std::string Field(std::string_view name, std::string_view what)
{
    return std::string(name) + " and " + std::string(what);
}

std::string TrackLine(std::int64_t number)
{
    return "the line Track " + NumberToText(number);
}

std::string NoMoreTracks(std::int64_t declared)
{
    return "no more tracks (the header declares " + NumberToText(declared) + ")";
}

std::string TrackBeforeEvents()
{
    return "the line Track 1 before the first event";
}

std::string TimeNotBefore(std::int32_t previous)
{
    return "a time of at least " + NumberToText(previous) + ", the time of the event before";
}

std::string TimeWithinDelta(std::int32_t previous)
{
    // The previous time is widened to 64 bits before the addition, since a time near 2147483647
    // plus the largest step does not fit in 32 bits.
    return "a time at most " + NumberToText(MaxDeltaTime) + " ticks after the event before (at most "
        + NumberToText(static_cast<std::int64_t>(previous) + MaxDeltaTime) + ")";
}

std::string EventsInTrack(std::int64_t track)
{
    return "at most " + NumberToText(MaxEvents) + " events in track " + NumberToText(track);
}

std::string RecordsInSong()
{
    return "at most " + NumberToText(MaxDataRecords) + " meta and system-exclusive events in the song";
}

} // namespace tfmsg
