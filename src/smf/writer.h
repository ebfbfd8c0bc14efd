// The Standard MIDI File writer: the whole image is built in memory first, with
// running status, and only then handed to the layer that touches the disk.
#pragma once

#include "bytestring.h"
#include "prompter.h"
#include "song.h"

#include <functional>
#include <optional>
#include <vector>

// The variable-length quantity of 0 <= n <= 268435455 (1 to 4 bytes).
void AppendVarLen(ByteString& out, std::uint32_t n);
ByteString EncodeVarLen(std::uint32_t n);

// Appends an End Of Track to the non-empty track t at its last event's time,
// with a new record; false when the pool is full.
bool AddEndOfTrack(Song& song, int t);

struct ImageResult {
    std::optional<ByteString> Image;       // nothing when the song could not be processed
    std::vector<int> TracksGivenEndOfTrack; // tracks that got an End Of Track on Yes, in order
};

// Phase 1: builds the file image, asking per track to add a missing End Of Track
// (which then joins the song). Shows the processing error itself on failure.
ImageResult BuildImage(Song& song, Prompter& prompter);

struct SaveResult {
    bool Saved = false;
    std::vector<int> TracksGivenEndOfTrack;
};

// Both phases: builds the image, hands it to writeFile (which replaces the file
// atomically and says whether that worked), and reports the outcome.
SaveResult SaveSong(Song& song, Prompter& prompter, const std::function<bool(const ByteString&)>& writeFile);
