// Deterministic songs for the benchmarks: running status, meta and sysex data.
#pragma once

#include "bytestring.h"
#include "song.h"

#include <cstddef>
#include <cstdint>

// The bytes of a Standard MIDI File of the given shape. About one event in
// metaEvery is a meta or sysex event; the rest are channel events that use
// running status wherever it applies.
ByteString GenerateSmf(int format, int tracks, int eventsPerTrack, int metaEvery = 200, std::uint32_t seed = 1);

// A format-1 song of one track: a Text meta event of textBytes bytes (words of
// letters and blanks) at time 0, then notes up to events events in all. With a
// textBytes of a few the song is the same one without the long line.
ByteString GenerateTextSmf(std::size_t textBytes, int events);

// A format-1 song of one track: channelEvents notes, Note Offs and controllers
// in pairs of equal time (12 ticks apart), then End Of Track at the last time.
Song PairedEventsSong(int channelEvents);
