// The undo history of one song: a QUndoStack of steps, each one QUndoCommand,
// within a limit of memory past which the oldest steps are dropped. The steps
// are recorded once their change has been made (the commands ask their
// questions and open their dialogs first), so recording does not change the song.
#pragma once

#include "songstep.h"

#include <QString>
#include <QUndoStack>

#include <cstddef>
#include <memory>
#include <optional>

class SongHistory {
public:
    static constexpr std::size_t DefaultByteLimit = std::size_t{256} << 20;

    explicit SongHistory(Song& song);
    ~SongHistory();
    SongHistory(const SongHistory&) = delete;
    SongHistory& operator=(const SongHistory&) = delete;

    // Takes a change already made to the song as the newest step; the steps
    // that could have been redone are gone.
    void Record(std::unique_ptr<SongStep> step);
    // Whether a step may keep this much memory at all.
    bool CanKeep(std::size_t bytes) const { return bytes <= limit_; }
    // A change the history could not keep: no earlier step can be undone any
    // more, and the song is changed for good.
    void Forget();

    std::optional<StepEffect> Undo();
    std::optional<StepEffect> Redo();
    bool CanUndo() const { return stack_.canUndo(); }
    bool CanRedo() const { return stack_.canRedo(); }
    // The names of the steps Undo and Redo would take; empty when there is none.
    QString UndoName() const { return stack_.undoText(); }
    QString RedoName() const { return stack_.redoText(); }

    // No steps; the song as it stands is the saved one.
    void Clear();
    // The song as it stands now is the saved one.
    void MarkSaved() { stack_.setClean(); }
    bool AtSavedState() const { return stack_.isClean(); }

    void SetByteLimit(std::size_t bytes) { limit_ = bytes; }
    // The memory the steps keep alive.
    std::size_t Bytes() const { return bytes_; }
    int Count() const { return stack_.count(); }
    // For the signals a window follows (cleanChanged, indexChanged).
    const QUndoStack& Stack() const { return stack_; }

private:
    void DropOldest();

    Song& song_;
    std::size_t limit_ = DefaultByteLimit;
    std::size_t bytes_ = 0;
    QUndoStack stack_;
};
