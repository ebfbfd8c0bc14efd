// The strict Standard MIDI File reader: every deviation is an error that stops
// the load or a warning the user must accept.
#pragma once

#include "bytesource.h"
#include "bytestring.h"
#include "prompter.h"
#include "song.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Reads the whole file image. Errors and warnings go through the prompter in the
// order the checks meet them; nothing is returned when the load stops.
std::optional<Song> ReadSong(std::span<const std::uint8_t> file, Prompter& prompter);

// The same for a file read from a source as its chunks are reached, each only as
// far as its declared length (and its last event) goes: the memory and time a
// load takes follow what it reads, not the file's size. A read that fails gives
// the general read error.
std::optional<Song> ReadSong(const ByteSource& file, Prompter& prompter);

// The message for a file that could not be opened or read at all.
void ReportReadFailure(Prompter& prompter);
