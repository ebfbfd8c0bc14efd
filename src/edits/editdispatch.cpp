/*
 * Runs the edit of one event from the opening checks to the refresh the window needs. BeginEdit
 * settles whether an editor opens and which one; the event's bytes are then turned into the values
 * of that dialog, and accepted values are turned back into bytes and stored. A cancelled dialog
 * comes back as an empty optional and stores nothing. Whether anything changed is gathered along
 * the way and handed to FinishEdit.
 */
#include "editdispatch.h"

#include "editmessages.h"
#include "viewertext.h"

namespace {

// The new data the meta dialog of the event gives back; nothing after cancel.
std::optional<ByteString> EditMetaData(EditorKind editor, const DataRecord& record, bool cancelEnabled,
                                       EventEditors& editors)
{
    const ByteString& data = record.Data;
    switch (editor) {
    case EditorKind::TextEvent:
        // An accepted empty text is still a value and becomes the new data; only cancel leaves the
        // optional empty.
        if (auto text = editors.EditText(editmsg::TextEventCaption(record.MetaType), DataToEditText(data), cancelEnabled))
            return EditTextToData(*text);
        return std::nullopt;
    case EditorKind::SequenceNumber:
        if (auto text = editors.EditSequenceNumber(SequenceNumberText(data), cancelEnabled))
            return SequenceNumberData(*text);
        return std::nullopt;
    case EditorKind::SetTempo:
        if (auto text = editors.EditTempo(TempoText(data), cancelEnabled))
            return TempoData(*text);
        return std::nullopt;
    case EditorKind::ChannelPrefixPort:
        if (auto position = editors.EditChannelPrefixPort(ChannelPrefixPortCaption(record.MetaType),
                                                          ShowsChannelList(record.MetaType),
                                                          ChannelPrefixPortPosition(data), cancelEnabled))
            return ChannelPrefixPortData(*position);
        return std::nullopt;
    case EditorKind::TimeSignature:
        if (auto positions = editors.EditTimeSignature(TimeSignatureDialogPositions(data), cancelEnabled))
            return TimeSignatureData(*positions);
        return std::nullopt;
    case EditorKind::KeySignature:
        if (auto positions = editors.EditKeySignature(KeySignatureDialogPositions(data), cancelEnabled))
            return KeySignatureData(*positions);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

}  // namespace

EditOutcome DispatchEdit(Song& song, int track, int eventIndex, bool newEvent, Prompter& prompter,
                         EventEditors& editors)
{
    const EditStart start = BeginEdit(song, track, eventIndex, newEvent, prompter);
    // Without an editor, the aftermath still runs if BeginEdit asks for it, with the change it
    // reports.
    if (!start.ShowEditor)
        return start.RunAftermath ? FinishEdit(newEvent, start.Changed) : EditOutcome{};

    TrackEvent& event = song.Event(track, eventIndex);
    // Starts from what BeginEdit already changed, so that cancelling the dialog doesn't lose that
    // change.
    bool changed = start.Changed;
    // The viewer changes nothing, so this path returns a default outcome and skips FinishEdit.
    if (start.Editor == EditorKind::DataViewer) {
        const std::string_view name = ViewerEventName(event);
        const ByteString& data = EventData(song, event);
        editors.ShowData(editmsg::ViewerCaption(name), ViewerText(name, data), data);
        return {};
    }
    if (start.Editor == EditorKind::ChannelEvent) {
        if (const auto values = editors.EditChannelEvent(ChannelEventDialogValues(event), start.CancelEnabled))
            changed |= StoreChannelEventValues(event, *values);
    } else {
        // Dereferenced without a test: an event that gets a meta editor must have its data record.
        DataRecord& record = *song.RecordOf(event);
        if (auto data = EditMetaData(start.Editor, record, start.CancelEnabled, editors))
            changed |= StoreData(record, std::move(*data));
    }
    return FinishEdit(newEvent, changed);
}
