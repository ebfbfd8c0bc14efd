// The strict Standard MIDI File reader: every deviation is an error that stops
// the load or a warning the user must accept.
#pragma once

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

// The message for a file that could not be opened or read at all.
void ReportReadFailure(Prompter& prompter);
