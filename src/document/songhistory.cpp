#include "songhistory.h"

#include <QSignalBlocker>

#include <vector>

namespace {

// Each step is one command; the first redo, which QUndoStack::push runs at
// once, finds the change made already.
class StepCommand final : public QUndoCommand {
public:
    StepCommand(Song& song, std::unique_ptr<SongStep> step, std::size_t& total)
        : song_(song), step_(std::move(step)), total_(total)
    {
        const std::string_view name = step_->Name();
        setText(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
        Recount();
    }
    ~StepCommand() override
    {
        total_ -= counted_;
    }

    void undo() override
    {
        step_->Undo(song_);
        Recount();
    }
    void redo() override
    {
        if (made_) {
            made_ = false;
            return;
        }
        step_->Redo(song_);
        Recount();
    }
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override
    {
        if (!step_->Absorb(*static_cast<const StepCommand*>(other)->step_))
            return false;
        Recount();
        return true;
    }

    const SongStep& Step() const { return *step_; }
    std::size_t Counted() const { return counted_; }
    std::unique_ptr<SongStep> Release()
    {
        total_ -= counted_;
        counted_ = 0;
        return std::move(step_);
    }

private:
    void Recount()
    {
        // The command's own fixed part and its name count with the step.
        const std::size_t bytes = step_->Bytes() + sizeof(*this) + static_cast<std::size_t>(text().size()) * 2;
        total_ += bytes - counted_;
        counted_ = bytes;
    }

    Song& song_;
    std::unique_ptr<SongStep> step_;
    std::size_t& total_;
    std::size_t counted_ = 0;
    bool made_ = true;
};

const StepCommand& CommandAt(const QUndoStack& stack, int index)
{
    return *static_cast<const StepCommand*>(stack.command(index));
}

} // namespace

SongHistory::SongHistory(Song& song) : song_(song) {}

SongHistory::~SongHistory()
{
    // The commands hand their counts back to bytes_ as they go.
    stack_.clear();
}

void SongHistory::Record(std::unique_ptr<SongStep> step)
{
    stack_.push(new StepCommand(song_, std::move(step), bytes_));
    if (bytes_ > limit_)
        DropOldest();
}

void SongHistory::Forget()
{
    stack_.clear();
    stack_.resetClean();
}

std::optional<StepEffect> SongHistory::Undo()
{
    if (!stack_.canUndo())
        return std::nullopt;
    stack_.undo();
    return CommandAt(stack_, stack_.index()).Step().Effect(true);
}

std::optional<StepEffect> SongHistory::Redo()
{
    if (!stack_.canRedo())
        return std::nullopt;
    stack_.redo();
    return CommandAt(stack_, stack_.index() - 1).Step().Effect(false);
}

void SongHistory::Clear()
{
    stack_.clear();
    // An empty stack keeps a clean state made unreachable by Forget.
    stack_.setClean();
}

void SongHistory::DropOldest()
{
    // QUndoStack drops its oldest commands only by a count set while it is
    // empty, so the steps that stay are taken out and recorded again. Dropping
    // down to seven eighths of the limit keeps that rare. Recording happens
    // only with nothing to redo, so every step is one whose change is made.
    const int count = stack_.count();
    const int clean = stack_.cleanIndex();
    const std::size_t target = limit_ - limit_ / 8;
    std::size_t remaining = bytes_;
    int first = 0;
    while (first < count && remaining > target)
        remaining -= CommandAt(stack_, first++).Counted();
    std::vector<std::unique_ptr<SongStep>> kept;
    kept.reserve(static_cast<std::size_t>(count - first));
    for (int i = first; i < count; ++i)
        kept.push_back(const_cast<StepCommand&>(CommandAt(stack_, i)).Release());

    {
        const QSignalBlocker quiet(&stack_);
        stack_.clear();
        if (clean - first == 0)
            stack_.setClean();
        for (int i = first; i < count; ++i) {
            stack_.push(new StepCommand(song_, std::move(kept[static_cast<std::size_t>(i - first)]), bytes_));
            if (i + 1 == clean)
                stack_.setClean();
        }
        if (clean < first)
            stack_.resetClean();
    }
    emit stack_.indexChanged(stack_.index());
    emit stack_.cleanChanged(stack_.isClean());
    emit stack_.canUndoChanged(stack_.canUndo());
    emit stack_.undoTextChanged(stack_.undoText());
}
