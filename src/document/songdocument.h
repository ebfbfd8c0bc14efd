// The document the editor window works on: the song, the file it belongs to,
// its undo history and whether it has changed since it was read or saved. It
// reads and saves through songfile.h, the one road from a path to a song and
// back that the batch commands take too; the reasons of a failure come back as
// values, the messages have been shown through the prompter on the way.
#pragma once

#include "bulkedit.h"
#include "editdispatch.h"
#include "filepath.h"
#include "noteoffs.h"
#include "prompter.h"
#include "song.h"
#include "songfile.h"
#include "songhistory.h"
#include "timedivision.h"
#include "trackedit.h"
#include "transformoutcome.h"

#include <QString>

#include <cstdint>
#include <vector>

enum class EditState {
    Unchanged, // as read or last saved
    Changed,   // changed since, not saved
    Reverting, // the changes are being thrown away: closing the song asks nothing
};

// Whether the event an edit opens was just added (its editor then decides
// whether it stays) or was there already.
enum class EditOrigin { Existing, JustAdded };

class SongDocument {
public:
    // The song lives as long as the document, at the same address: views may
    // keep a reference to it, and playback copies it from here.
    const Song& CurrentSong() const { return song_; }
    // The door for changing the song outside the commands below, for callers
    // that keep no history (the batch commands); such a change is marked with
    // MarkChanged.
    Song& EditableSong() { return song_; }

    // The exact bytes the file is named by; show it with Display().
    const FilePath& Path() const { return path_; }
    // Changed while the history stands anywhere but at the state read or last saved.
    EditState State() const;
    bool HasUnsavedChanges() const { return State() == EditState::Changed; }

    // Names the file the document belongs to without reading it.
    void SetPath(const FilePath& path) { path_ = path; }
    // Names path as the document's file and reads it. On success the song is
    // the file's, Unchanged, with no history; on failure the song, its history
    // and its state stay as they were (the caller decides whether to close),
    // and path stays named.
    OpenResult Open(const FilePath& path, Prompter& prompter);
    // Takes a song the repairing reader made of the named file: it is Changed,
    // with no history, so that Save writes it over the damaged file and Revert
    // reads that file again.
    void OpenRepaired(Song song);
    // Throws the song away and reads the named file again; on failure there is no song.
    OpenResult Revert(Prompter& prompter);
    // Lets the song be closed without a question: the first step of a revert.
    void DiscardChanges();
    // Leaves no song and no history, Unchanged; the path stays named.
    void Close();

    // A change made through EditableSong: it cannot be undone, nor any before it.
    void MarkChanged() { history_.Forget(); }

    // Writes the song to the named file, replacing it atomically. The End Of
    // Track events it adds on the way are one step of the history.
    SaveOutcome Save(Prompter& prompter);
    // The same to path, which becomes the document's file once the save succeeds.
    SaveOutcome SaveAs(const FilePath& path, Prompter& prompter);

    // The commands that change the song: each runs the routine the window's
    // command runs, with its questions and dialogs, and records what changed
    // as one step of the history.
    EditOutcome EditEvent(int track, int eventIndex, EditOrigin origin, Prompter& prompter, EventEditors& editors);
    // The new event's editor (EditEvent with JustAdded) joins the addition's step.
    AddResult AddEvent(int track, std::int32_t time, Placement placement, NewEventChoice choice, Prompter& prompter);
    DeleteResult DeleteEvent(int track, int eventIndex, int listPosition, int lineCount, Prompter& prompter);
    ReorderResult ReorderEvents(int track, int selectedEvent, int neighbourEvent, int listPosition,
                                ReorderDirection direction);
    MoveResult MoveEvent(int track, int eventIndex, std::int32_t newTime, Placement placement);
    TransformOutcome OfferFormatConversion(Prompter& prompter);
    DivisionChange ApplyTimeDivision(Prompter& prompter, std::int32_t chosen, bool rescale);
    int ConvertNoteOffs(NoteOffDirection direction);

    // The commands on many events of one track (positions as bulkedit.h counts
    // them). Each shows its refusal through the prompter and records one step
    // named for what it did; the outcome's Selection names the events to
    // select, and the step's StepEffect names them again after undo and redo.
    // The record of the change is the step's: the outcome returned carries none.
    // "Change N Events".
    BulkOutcome ChangeEvents(int track, const EventPositions& positions, const EventChange& change, Prompter& prompter);
    // "Move N Events": all by the same ticks, their order kept.
    BulkOutcome MoveEvents(int track, const EventPositions& positions, std::int32_t ticks, Prompter& prompter);
    // Delete asks "Are you sure you want to delete these N events?" first and
    // records "Delete N Events"; Cut asks nothing and records "Cut N Events".
    enum class RemovalStyle { Delete, Cut };
    BulkOutcome DeleteEvents(int track, const EventPositions& positions, RemovalStyle style, Prompter& prompter);
    // "Paste N Events": the clip at time, after the events already there;
    // selectedBefore, the events selected at the paste, is what its undo selects.
    BulkOutcome PasteEvents(int track, std::int32_t time, const EventClip& clip, Prompter& prompter,
                            EventPositions selectedBefore = {});

    SongHistory& History() { return history_; }
    const SongHistory& History() const { return history_; }
    std::optional<StepEffect> Undo() { return history_.Undo(); }
    std::optional<StepEffect> Redo() { return history_.Redo(); }

private:
    // A copy of the song for a whole-song step; nothing when the history
    // could not keep it.
    std::optional<Song> SnapshotForStep() const;
    void RecordWholeSong(std::optional<Song> before, std::string_view name, SongChange change);
    // Shows a refusal, or records a change as one step named verb and the count.
    BulkOutcome RecordBulk(BulkOutcome outcome, std::string_view verb, EventPositions selectedBefore,
                           Prompter& prompter);

    Song song_;
    FilePath path_;
    bool reverting_ = false;
    SongHistory history_{song_};
};
