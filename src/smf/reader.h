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
#include <string>
#include <vector>

// Where in the file a message of the reader points, so that a person can find
// the fault with a hex viewer. Unknown parts stay at their defaults.
struct MessagePlace {
    std::int64_t Offset = -1;         // 0-based offset of the chunk, event or byte the message is about
    int Track = 0;                    // 1-based track number; 0 for the header chunk
    std::optional<std::int32_t> Tick; // the time of the event the message is about
    std::string Cause;                // for the general read error: what the reader met there
};

// Reads the whole file image. Errors and warnings go through the prompter in the
// order the checks meet them; nothing is returned when the load stops. With
// places given, one place is appended for every message, in the same order.
std::optional<Song> ReadSong(std::span<const std::uint8_t> file, Prompter& prompter,
                             std::vector<MessagePlace>* places = nullptr);

// The same for a file read from a source as its chunks are reached, each only as
// far as its declared length (and its last event) goes: the memory and time a
// load takes follow what it reads, not the file's size. A read that fails gives
// the general read error.
std::optional<Song> ReadSong(const ByteSource& file, Prompter& prompter, std::vector<MessagePlace>* places = nullptr);

// The message for a file that could not be opened or read at all.
void ReportReadFailure(Prompter& prompter);
