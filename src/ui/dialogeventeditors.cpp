/*
 * Turns each edit request into one modal showing of a dialog and its answer into an optional
 * value. Most calls go through EditBytes: the shown values become data bytes, the bytes prepare
 * the dialog, Accepted() runs it, and the new bytes become values again. An empty result means
 * that the user did not accept, that the values gave no bytes to show, or that the dialog gave
 * none back; callers cannot tell these apart. Channel events skip the byte step, and ShowData
 * returns nothing.
 */
#include "dialogeventeditors.h"

#include "channelprefixportdialog.h"
#include "dataviewer.h"
#include "dialogrunner.h"
#include "editeventdialog.h"
#include "editordialogs.h"
#include "keysignaturedialog.h"
#include "sequencenumberdialog.h"
#include "settempodialog.h"
#include "texteventdialog.h"
#include "timesignaturedialog.h"
#include "viewertext.h"

// The dialogs, the runner and the song are kept by reference, so all three must outlive this
// object.
DialogEventEditors::DialogEventEditors(EditorDialogs& dialogs, DialogRunner& runner, const Song& song, int track,
                                       int eventIndex)
    : dialogs_(dialogs), runner_(runner), song_(song), track_(track), eventIndex_(eventIndex)
{
}

// Looked up afresh on each call, so the track and the index must still name the edited event
// whenever an editor opens.
const TrackEvent& DialogEventEditors::Event() const
{
    return song_.Event(track_, eventIndex_);
}

// The dialogs are borrowed and may be shown again, so the result is cleared before the run;
// otherwise an earlier acceptance could pass for this one. The decision is read from the dialog,
// and the code Run() returns is ignored.
bool DialogEventEditors::Accepted(FixedDialog& dialog, bool cancelEnabled)
{
    dialog.SetCancelEnabled(cancelEnabled);
    dialog.ClearResult();
    runner_.Run(dialog);
    return dialog.Accepted();
}

std::optional<ChannelEventValues> DialogEventEditors::EditChannelEvent(const ChannelEventValues& values,
                                                                       bool cancelEnabled)
{
    EditEventDialog& dialog = dialogs_.EditEvent();
    dialog.Prepare(values);
    if (!Accepted(dialog, cancelEnabled))
        return std::nullopt;
    return dialog.Values();
}

std::optional<std::u16string> DialogEventEditors::EditText(std::string_view, const std::u16string& text,
                                                           bool cancelEnabled)
{
    // The dialog builds the same caption from the type.
    const DataRecord* record = song_.RecordOf(Event());
    TextEventDialog& dialog = dialogs_.TextEvent();
    // An event without a data record has no type of its own to show, so it is edited as a plain
    // Text event.
    dialog.Prepare(record ? record->MetaType : NumberOf(MetaType::Text), EditTextToData(text));
    if (!Accepted(dialog, cancelEnabled))
        return std::nullopt;
    return DataToEditText(dialog.NewData());
}

namespace {

// Shows a dialog that is prepared from data bytes and gives new ones back: the
// bytes come from the values the dispatcher showed, and the accepted bytes go
// back as values through readBack.
template <typename Dialog, typename Prepare, typename ReadBack>
auto EditBytes(DialogEventEditors& editors, Dialog& dialog, const std::optional<ByteString>& shown, bool cancelEnabled,
               Prepare prepare, ReadBack readBack) -> std::optional<decltype(readBack(ByteString{}))>
{
    if (!shown)
        return std::nullopt;
    prepare(dialog, *shown);
    if (!editors.Accepted(dialog, cancelEnabled))
        return std::nullopt;
    const std::optional<ByteString> data = dialog.NewData();
    if (!data)
        return std::nullopt;
    return readBack(*data);
}

// Gives the plain Prepare(data) call a name that can be passed to EditBytes as its prepare step,
// one instantiation for each dialog type.
template <typename Dialog>
void PrepareFromData(Dialog& dialog, const ByteString& data)
{
    dialog.Prepare(data);
}

} // namespace

std::optional<std::string> DialogEventEditors::EditSequenceNumber(const std::string& text, bool cancelEnabled)
{
    return EditBytes(*this, dialogs_.SequenceNumber(), SequenceNumberData(text), cancelEnabled,
                     PrepareFromData<SequenceNumberDialog>, SequenceNumberText);
}

std::optional<std::string> DialogEventEditors::EditTempo(const std::string& text, bool cancelEnabled)
{
    return EditBytes(*this, dialogs_.SetTempo(), TempoData(text), cancelEnabled, PrepareFromData<SetTempoDialog>,
                     TempoText);
}

std::optional<int> DialogEventEditors::EditChannelPrefixPort(std::string_view, bool channelList, int position,
                                                             bool cancelEnabled)
{
    // One dialog serves both meta events, so its Prepare needs the type as well as the bytes. That
    // is why a lambda carrying the type is passed here instead of PrepareFromData.
    const std::uint8_t metaType = NumberOf(channelList ? MetaType::ChannelPrefix : MetaType::Port);
    return EditBytes(
        *this, dialogs_.ChannelPrefixPort(), ChannelPrefixPortData(position), cancelEnabled,
        [metaType](ChannelPrefixPortDialog& dialog, const ByteString& data) { dialog.Prepare(metaType, data); },
        ChannelPrefixPortPosition);
}

std::optional<TimeSignaturePositions> DialogEventEditors::EditTimeSignature(const TimeSignaturePositions& positions,
                                                                            bool cancelEnabled)
{
    return EditBytes(*this, dialogs_.TimeSignature(), TimeSignatureData(positions), cancelEnabled,
                     PrepareFromData<TimeSignatureDialog>, TimeSignatureDialogPositions);
}

std::optional<KeySignaturePositions> DialogEventEditors::EditKeySignature(const KeySignaturePositions& positions,
                                                                          bool cancelEnabled)
{
    return EditBytes(*this, dialogs_.KeySignature(), KeySignatureData(positions), cancelEnabled,
                     PrepareFromData<KeySignatureDialog>, KeySignatureDialogPositions);
}

void DialogEventEditors::ShowData(std::string_view, std::string_view, const ByteString& data)
{
    // The viewer builds the same caption and text from the event's name.
    DataViewer& viewer = dialogs_.Viewer();
    // The name comes from the event itself, but the bytes are the caller's. Nothing is read back
    // after the run, so closing the viewer cannot change the song.
    viewer.Prepare(ViewerEventName(Event()), data);
    viewer.ClearResult();
    runner_.Run(viewer);
}
