// The road from a path to a song and back: every open and every save, the
// document's and the batch commands' alike, reads and writes a file here. Qt
// Core only, so that the command line needs nothing more.
#pragma once

#include "filepath.h"
#include "prompter.h"
#include "repairreader.h"
#include "song.h"

#include <QString>

#include <vector>

class FileSource;

enum class DocumentFailure {
    None,
    Unreadable,   // the file could not be opened or read at all
    Refused,      // the reader stopped: an error, or a warning answered No
    NotProcessed, // the song could not be turned into a file image; no file was touched
    NotWritten,   // replacing the file failed; it keeps its old contents
};

struct OpenResult {
    DocumentFailure Failure = DocumentFailure::None;

    bool Opened() const { return Failure == DocumentFailure::None; }
};

struct SaveOutcome {
    DocumentFailure Failure = DocumentFailure::None;
    QString WriteError; // the disk's own words when NotWritten
    // Tracks that were given an End Of Track on the way, in order; they have
    // changed even when the save failed afterwards.
    std::vector<int> TracksGivenEndOfTrack;

    bool Saved() const { return Failure == DocumentFailure::None; }
};

// Reads the file at path into song, showing every message on the way; song is
// left as it was when the file cannot be read or is refused.
OpenResult ReadSongFile(const FilePath& path, Prompter& prompter, Song& song);

// The repairing reader's song of the file at path, or why there is none (the
// read error for a file that cannot be opened, with Unreadable set).
struct RepairOpen {
    RepairResult Result;
    bool Unreadable = false;
};
RepairOpen RepairSongFile(const FilePath& path);
// The same for a file already open. A file up to a size no song file reaches is
// read whole; a larger one is read where the repair reaches it, and one that
// shrinks meanwhile gives the general read error.
RepairResult RepairSongSource(FileSource& file);

// Writes song to path, replacing the file atomically; the writer may give
// tracks an End Of Track first, with the user's consent.
SaveOutcome WriteSongFile(Song& song, const FilePath& path, Prompter& prompter);
