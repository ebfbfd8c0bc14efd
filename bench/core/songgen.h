// Deterministic songs for the benchmarks: running status, meta and sysex data.
#pragma once

#include "bytestring.h"

#include <cstdint>

// The bytes of a Standard MIDI File of the given shape. About one event in
// metaEvery is a meta or sysex event; the rest are channel events that use
// running status wherever it applies.
ByteString GenerateSmf(int format, int tracks, int eventsPerTrack, int metaEvery = 200, std::uint32_t seed = 1);
