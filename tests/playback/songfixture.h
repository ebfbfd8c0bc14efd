// Songs for the playback tests, read from tiny byte strings by the real reader.
#pragma once

#include "bytestring.h"
#include "song.h"

#include <cstdint>
#include <memory>
#include <vector>

// The song of a file of the given format and division with one track per body
// (each body gets its End Of Track); warnings are answered Yes.
std::shared_ptr<const Song> SongOf(int format, int division, const std::vector<ByteString>& bodies);

// Pieces of a track body.
ByteString Delta(std::uint32_t ticks);
ByteString Tempo(std::uint32_t delta, std::uint32_t microsecondsPerBeat);
ByteString Event(std::uint32_t delta, std::initializer_list<int> bytes);
ByteString Join(std::initializer_list<ByteString> pieces);
