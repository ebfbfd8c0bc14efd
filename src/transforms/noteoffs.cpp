/*
 * Words the question for a direction and rewrites the matching events in place, in the slot of the
 * song's current format alone. ConvertNoteOffs itself does not ask, so a caller that wants consent
 * confirms first.
 */
#include "noteoffs.h"

#include "transformmessages.h"

std::string_view NoteOffQuestion(NoteOffDirection direction)
{
    return direction == NoteOffDirection::ToNoteOffStar ? transformmsg::NoteOffsToStar : transformmsg::StarsToNoteOffs;
}

bool ConfirmNoteOffConversion(Prompter& prompter, NoteOffDirection direction)
{
    return prompter.Show(NoteOffQuestion(direction), PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes;
}

int ConvertNoteOffs(Song& song, NoteOffDirection direction)
{
    int converted = 0;
    for (Track& track : song.Slots[song.Format])
        for (TrackEvent& event : track.Events) {
            if (direction == NoteOffDirection::ToNoteOffStar) {
                if (event.Kind == EventKind::NoteOff) {
                    event.Kind = NumberOf(EventKind::NoteOn);
                    event.Data2 = 0;
                    ++converted;
                }
            } else if (event.Kind == EventKind::NoteOn && event.Data2 == 0) {
                // The velocity is already 0 here, so a Note Off of velocity 64 taken to Note Off*
                // and back ends with 0.
                event.Kind = NumberOf(EventKind::NoteOff);
                ++converted;
            }
        }
    return converted;
}
