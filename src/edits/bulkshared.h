// What the routines of bulkedit.h share among their files: the refusal, the
// check of a position list and the three ways a track's events are taken out,
// put in and moved, which the routines and their undo alike use.
#pragma once

#include "bulkedit.h"

#include <string>
#include <vector>

BulkOutcome Refusal(std::string message, int outOfRange = 0);
// Whether positions are ascending, without repeats, within track t.
bool ValidPositions(const Song& song, int t, const EventPositions& positions);
// The last event of the track is an End Of Track with its record.
bool IsClosedByEndOfTrack(const Song& song, const Track& track);

// Shift and Quantise of the events at positions (checked by the caller).
BulkOutcome ChangeTimes(Song& song, int t, const EventPositions& positions, const EventChange& change);

// The events at the ascending positions go; the others keep their order.
void RemoveAt(Track& track, const EventPositions& positions);
// added[k] comes to stand at positions[k] (ascending, counted after the insertion).
void InsertAt(Track& track, const EventPositions& positions, const std::vector<TrackEvent>& added);
// The event at from[k] goes to to[k] with times[k]; the others fill the other
// places in their order.
void PlaceAt(Track& track, const EventPositions& from, const EventPositions& to,
             const std::vector<std::int32_t>& times);
