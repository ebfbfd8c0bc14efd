// The document's commands on many events: the routine of bulkedit.h, its
// refusal shown, one step recorded for what it did.
#include "songdocument.h"

#include "bulksteps.h"
#include "editmessages.h"
#include "stepnames.h"

namespace {

// Tracks are counted from 1, so 0 is turned away as well as anything past TrackCount.
bool IsTrack(const Song& song, int track) { return track >= 1 && track <= song.TrackCount(); }

} // namespace

BulkOutcome SongDocument::RecordBulk(BulkOutcome outcome, std::string_view verb, EventPositions selectedBefore,
                                     Prompter& prompter)
{
    // Refusals are shown here, so a caller that has already shown one must return it directly or
    // the message would appear twice.
    if (outcome.Status == BulkStatus::Refused) {
        prompter.Show(outcome.Message, PromptIcon::Information, PromptButtons::Ok);
        return outcome;
    }
    if (outcome.Status != BulkStatus::Changed)
        return outcome;
    // The step takes the record; the outcome the caller gets keeps none.
    auto step = std::make_unique<BulkStep>(BulkStepName(verb, outcome.Count), std::move(outcome.Record),
                                           std::move(selectedBefore), outcome.Selection);
    // Moving from the record leaves its contents unspecified, so it is reset explicitly. Selection
    // was copied into the step, not moved, because the caller still needs it.
    outcome.Record = {};
    // A step too big to keep is dropped while its change stands; the earlier steps would no longer
    // fit the song, so the whole history goes with it.
    if (history_.CanKeep(step->Bytes()))
        history_.Record(std::move(step));
    else
        history_.Forget();
    return outcome;
}

BulkOutcome SongDocument::ChangeEvents(int track, const EventPositions& positions, const EventChange& change,
                                       Prompter& prompter)
{
    if (!IsTrack(song_, track))
        return {};
    // The positions serve twice: as the events to change and as the selection from before, which
    // is handed to the step.
    return RecordBulk(::ChangeEvents(song_, track, positions, change), stepname::ChangeVerb, positions, prompter);
}

BulkOutcome SongDocument::MoveEvents(int track, const EventPositions& positions, std::int32_t ticks,
                                     Prompter& prompter)
{
    if (!IsTrack(song_, track))
        return {};
    return RecordBulk(::MoveEvents(song_, track, positions, ticks), stepname::MoveVerb, positions, prompter);
}

BulkOutcome SongDocument::DeleteEvents(int track, const EventPositions& positions, RemovalStyle style,
                                       Prompter& prompter)
{
    // An empty selection ends here, ahead of a question that would ask about 0 events.
    if (!IsTrack(song_, track) || positions.empty())
        return {};
    // Cut skips this block; if ::DeleteEvents itself refuses, RecordBulk shows that message.
    if (style == RemovalStyle::Delete) {
        // The refusal comes before the question, as for a single event.
        if (const std::string refusal = DeleteRefusal(song_.TrackAt(track), positions); !refusal.empty()) {
            prompter.Show(refusal, PromptIcon::Information, PromptButtons::Ok);
            BulkOutcome outcome;
            outcome.Status = BulkStatus::Refused;
            outcome.Message = refusal;
            return outcome;
        }
        const std::string question = editmsg::DeleteManyQuestion(static_cast<int>(positions.size()));
        // Any answer but Yes leaves the song and its history untouched.
        if (prompter.Show(question, PromptIcon::Question, PromptButtons::YesNo) != PromptAnswer::Yes)
            return {};
    }
    return RecordBulk(::DeleteEvents(song_, track, positions),
                      style == RemovalStyle::Cut ? stepname::CutVerb : stepname::DeleteVerb, positions, prompter);
}

BulkOutcome SongDocument::PasteEvents(int track, std::int32_t time, const EventClip& clip, Prompter& prompter,
                                      EventPositions selectedBefore)
{
    if (!IsTrack(song_, track))
        return {};
    // Undone, the track is as it was, so the positions selected at the paste hold again.
    return RecordBulk(::InsertEvents(song_, track, time, clip), stepname::PasteVerb, std::move(selectedBefore),
                      prompter);
}
