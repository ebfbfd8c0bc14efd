// The edit dispatcher's logic: which editor an event gets, the length check and
// normalisation of meta data before a dialog opens, the channel event's values,
// and what the window does once an edit is over.
#pragma once

#include "listrefresh.h"
#include "prompter.h"
#include "song.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class EditorKind : std::uint8_t {
    ChannelEvent,       // Edit Event dialog
    TextEvent,          // meta types 1..7
    SequenceNumber,     // meta type 0
    SetTempo,           // meta type 81
    ChannelPrefixPort,  // meta types 32 and 33
    TimeSignature,      // meta type 88
    KeySignature,       // meta type 89
    EndOfTrack,         // meta type 47: a message or an offer to fix it
    SmpteOffset,        // meta type 84: not editable
    DataViewer,         // everything else, read-only
};

// Classifies an event; a kind-15 event whose record is missing goes to the viewer.
EditorKind EditorFor(const Song& song, const TrackEvent& event);

// The data bytes of a kind-15 event; empty for other events and for a missing record.
const ByteString& EventData(const Song& song, const TrackEvent& event);

// The data length meta types 0, 32, 33, 81, 88 and 89 require; nothing for the others.
std::optional<std::size_t> RequiredDataLength(std::uint8_t metaType);

// data brought to the required length of its type (only for the types above).
ByteString NormalisedData(std::uint8_t metaType, const ByteString& data);

// What the window does after BeginEdit.
struct EditStart {
    EditorKind Editor = EditorKind::DataViewer;
    bool ShowEditor = false;     // open the dialog (or the viewer) of Editor now
    bool Changed = false;        // the song was changed already (normalisation or End Of Track fix)
    bool CancelEnabled = true;   // the dialog's cancel button
    bool RunAftermath = false;   // call FinishEdit afterwards; false: the command ends, nothing changed
};

// Everything EditEvent does before a dialog opens: classification, the length
// check with its question and the normalisation, the End Of Track message or fix,
// the SMPTE Offset message. Changes the song only after a Yes.
EditStart BeginEdit(Song& song, int track, int eventIndex, bool newEvent, Prompter& prompter);

struct EditOutcome {
    ListRefresh Refresh = ListRefresh::None;
    bool MarkEdited = false;
};

// The aftermath of an edit: a new event always rebuilds the list and marks the
// song; otherwise only a change redraws the line and marks it.
EditOutcome FinishEdit(bool newEvent, bool changed);

// Stores newData in the record when it differs; true when it did.
bool StoreData(DataRecord& record, ByteString newData);

// Tells that what is not implemented yet: an exclamation icon and an OK button.
void ShowNotImplemented(Prompter& prompter, std::string_view what);

// Channel event dialog: the positions of its four lists.
struct ChannelEventValues {
    int Channel = 0;       // channel list: 0..15 shown as 1..16
    int Data1 = 0;         // left parameter list 0..127
    int Data2 = 0;         // right parameter list 0..127, read back even while hidden
    int TypePosition = 0;  // type list: Kind - 8
};

ChannelEventValues ChannelEventDialogValues(const TrackEvent& event);
// The right parameter list is hidden for Instrument (4) and Channel Aftertouch (5).
bool SecondParameterShown(int typePosition);
// Stores each value that differs; a value outside its list keeps the stored field. True when anything changed.
bool StoreChannelEventValues(TrackEvent& event, const ChannelEventValues& values);
// The channel list's items "1".."16" and each parameter list's items "0".."127".
std::array<std::string, 16> ChannelListItems();
std::array<std::string, 128> ParameterListItems();
inline constexpr std::array<std::string_view, 7> TypeListItems = {
    "Note Off", "Note On", "Note Aftertouch", "Controller", "Instrument", "Channel Aftertouch", "Pitch Bend"};
