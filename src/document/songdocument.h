// The document the editor window and the batch commands work on: the song, the
// file it belongs to and whether it has changed since it was read or saved.
// Every read of a song and every save goes through here, so there is one road
// from a path to a song and back; the reasons of a failure come back as values,
// the messages have been shown through the prompter on the way.
#pragma once

#include "prompter.h"
#include "song.h"

#include <QString>

#include <vector>

enum class EditState {
    Unchanged, // as read or last saved
    Changed,   // changed since, not saved
    Reverting, // the changes are being thrown away: closing the song asks nothing
};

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

class SongDocument {
public:
    // The song lives as long as the document, at the same address: views may
    // keep a reference to it, and playback copies it from here.
    const Song& CurrentSong() const { return song_; }
    // The door for changing the song; whoever changes it marks it with MarkChanged.
    Song& EditableSong() { return song_; }

    const QString& Path() const { return path_; }
    EditState State() const { return state_; }
    bool HasUnsavedChanges() const { return state_ == EditState::Changed; }

    // Names the file the document belongs to without reading it.
    void SetPath(const QString& path) { path_ = path; }
    // Names path as the document's file and reads it. On success the song is
    // the file's and Unchanged; on failure the song and its state stay as they
    // were (the caller decides whether to close), and path stays named.
    OpenResult Open(const QString& path, Prompter& prompter);
    // Throws the song away and reads the named file again; on failure there is no song.
    OpenResult Revert(Prompter& prompter);
    // Lets the song be closed without a question: the first step of a revert.
    void DiscardChanges();
    // Leaves no song, Unchanged; the path stays named.
    void Close();

    void MarkChanged() { state_ = EditState::Changed; }

    // Writes the song to the named file, replacing it atomically.
    SaveOutcome Save(Prompter& prompter);
    // The same to path, which becomes the document's file once the save succeeds.
    SaveOutcome SaveAs(const QString& path, Prompter& prompter);

private:
    Song song_;
    QString path_;
    EditState state_ = EditState::Unchanged;
};
