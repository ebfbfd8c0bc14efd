/*
 * Carries the rules behind editing one event of a song: which editor suits it, whether its data
 * must first be brought to the required length, and how edited values are stored back. BeginEdit
 * comes first; it picks the editor through EditorFor, may repair the data after asking, and
 * reports in an EditStart what to do next. The Store functions then write values and tell whether
 * anything changed, which is what FinishEdit needs to choose the list refresh. The remaining
 * functions turn data bytes into text for the lists, the hex viewer and the ASCII view.
 */
#include "eventedit.h"

#include "editmessages.h"
#include "numbers.h"

#include <algorithm>

namespace {

constexpr std::uint8_t SequenceNumberType = 0;
constexpr std::uint8_t ChannelPrefixType = 32;
constexpr std::uint8_t PortType = 33;
constexpr std::uint8_t EndOfTrackType = 47;
constexpr std::uint8_t SetTempoType = 81;
constexpr std::uint8_t SmpteOffsetType = 84;
constexpr std::uint8_t TimeSignatureType = 88;
constexpr std::uint8_t KeySignatureType = 89;

// EventData returns a reference, so its empty result has to be an object that outlives the call.
const ByteString NoData;

bool IsChannelKind(std::uint8_t kind) { return kind >= 8 && kind <= 14; }

// Only ever shortens: asked for more bytes than there are, it returns the data unchanged in
// length.
ByteString Resized(const ByteString& data, std::size_t length)
{
    return ByteString(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(length, data.size())));
}

}  // namespace

// The reference may point into the song's data pool, so it must not be kept across anything that
// adds or removes records.
const ByteString& EventData(const Song& song, const TrackEvent& event)
{
    if (event.Kind != 15)
        return NoData;
    const DataRecord* record = song.RecordOf(event);
    return record ? record->Data : NoData;
}

EditorKind EditorFor(const Song& song, const TrackEvent& event)
{
    if (IsChannelKind(event.Kind))
        return EditorKind::ChannelEvent;
    if (!event.IsMeta())
        return EditorKind::DataViewer;
    // A meta event whose index points outside the pool goes to the viewer. Every editor chosen
    // below can therefore count on a record being there, and BeginEdit does.
    const DataRecord* record = song.RecordOf(event);
    if (!record)
        return EditorKind::DataViewer;
    switch (record->MetaType) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: return EditorKind::TextEvent;
    case SequenceNumberType: return EditorKind::SequenceNumber;
    case SetTempoType: return EditorKind::SetTempo;
    case ChannelPrefixType: case PortType: return EditorKind::ChannelPrefixPort;
    case TimeSignatureType: return EditorKind::TimeSignature;
    case KeySignatureType: return EditorKind::KeySignature;
    case EndOfTrackType: return EditorKind::EndOfTrack;
    case SmpteOffsetType: return EditorKind::SmpteOffset;
    default: return EditorKind::DataViewer;
    }
}

// Looks at the low status nibble alone, so it is meaningful only for kind-15 events; in a channel
// event the same field holds the channel.
std::string_view ViewerEventName(const TrackEvent& event)
{
    if (event.Channel == 15)
        return editmsg::MetaEventName;
    if (event.Channel == 0 || event.Channel == 7)
        return editmsg::SysExEventName;
    return editmsg::UnrecognizedEventName;
}

// Having no value means that NormalisedData leaves the data alone. End of Track is among those
// types, since BeginEdit handles its surplus data itself.
std::optional<std::size_t> RequiredDataLength(std::uint8_t metaType)
{
    switch (metaType) {
    case SequenceNumberType: return 2;
    case SetTempoType: return 3;
    case ChannelPrefixType: case PortType: return 1;
    case TimeSignatureType: return 4;
    case KeySignatureType: return 2;
    default: return std::nullopt;
    }
}

ByteString NormalisedData(std::uint8_t metaType, const ByteString& data)
{
    const auto required = RequiredDataLength(metaType);
    if (!required || data.size() == *required)
        return data;
    switch (metaType) {
    case SequenceNumberType:
        // A short sequence number keeps its value: zeros go in front.
        if (data.size() < 2) {
            // The bytes are big-endian, so a lone 05 becomes 00 05 and still reads as 5; a zero
            // behind it would make it 1280.
            ByteString out(2 - data.size(), 0);
            out.insert(out.end(), data.begin(), data.end());
            return out;
        }
        return Resized(data, 2);
    case KeySignatureType:
        // A lone byte stays the accidentals byte; the mode becomes major.
        if (data.size() < 2) {
            ByteString out = data;
            out.resize(2, 0);
            return out;
        }
        return Resized(data, 2);
    case ChannelPrefixType:
    case PortType:
        return data.empty() ? ByteString{0} : Resized(data, 1);
    case SetTempoType:
        // No part of a tempo of the wrong length is kept: the bytes become 07 A1 20, which is
        // 500000 microseconds per beat, or 120 beats per minute.
        return {0x07, 0xA1, 0x20};
    case TimeSignatureType:
        // This is 4/4: the second byte is the power of two of the denominator, so 2 stands for a
        // quarter note.
        return {0x04, 0x02, 0x18, 0x08};
    default:
        return data;
    }
}

// Runs before any editor opens and may already alter the song. The result tells the caller whether
// to show the editor, whether Cancel may be offered, whether data changed and whether the
// aftermath is due. Track and event numbers count from 1; numbers out of range return the
// untouched defaults.
EditStart BeginEdit(Song& song, int track, int eventIndex, bool newEvent, Prompter& prompter)
{
    EditStart start;
    if (track < 1 || track > song.TrackCount() || eventIndex < 1 || eventIndex > song.EventCount(track))
        return start;
    const TrackEvent& event = song.Event(track, eventIndex);
    start.Editor = EditorFor(song, event);
    start.CancelEnabled = !newEvent;
    // Channel events keep data bytes where system events keep the pool index, so the index may be
    // followed for kind 15 only.
    DataRecord* record = event.Kind == 15 ? song.RecordOf(event) : nullptr;

    switch (start.Editor) {
    case EditorKind::ChannelEvent:
    case EditorKind::TextEvent:
        break;
    case EditorKind::SequenceNumber:
    case EditorKind::SetTempo:
    case EditorKind::ChannelPrefixPort:
    case EditorKind::TimeSignature:
    case EditorKind::KeySignature:
        // Neither dereference can fail: EditorFor picks these editors only when the record exists,
        // and each of their meta types has a required length.
        if (record->Data.size() != *RequiredDataLength(record->MetaType)) {
            if (prompter.Show(editmsg::NormaliseQuestion, PromptIcon::Question, PromptButtons::YesNo)
                != PromptAnswer::Yes)
                return start;
            record->Data = NormalisedData(record->MetaType, record->Data);
            start.Changed = true;
            // The record has been rewritten by now and the old bytes are not kept, so cancelling
            // the editor could not bring them back.
            start.CancelEnabled = false;
        }
        break;
    case EditorKind::EndOfTrack:
        if (record->Data.empty()) {
            prompter.Show(editmsg::EndOfTrackNotEditable, PromptIcon::Exclamation, PromptButtons::Ok);
        } else {
            // End of Track has no data to edit, so the only thing on offer is to remove surplus
            // bytes. An answer other than Yes leaves them in place and skips the aftermath.
            if (prompter.Show(editmsg::EndOfTrackFixQuestion, PromptIcon::Question, PromptButtons::YesNo)
                != PromptAnswer::Yes)
                return start;
            record->Data.clear();
            start.Changed = true;
        }
        // The aftermath is due even when the data was already empty and nothing changed.
        start.RunAftermath = true;
        return start;
    case EditorKind::SmpteOffset:
        ShowNotImplemented(prompter, editmsg::SmpteOffsetWhat);
        return start;
    case EditorKind::DataViewer:
        start.ShowEditor = true;
        return start;
    }
    start.ShowEditor = true;
    start.RunAftermath = true;
    return start;
}

// A new event refreshes the whole list even if its values were left as they were, because it adds
// a line; a changed one needs only its own line redrawn.
EditOutcome FinishEdit(bool newEvent, bool changed)
{
    if (newEvent)
        return {ListRefresh::WholeList, true};
    if (changed)
        return {ListRefresh::Line, true};
    return {};
}

// Equal data is not stored and returns false, so confirming an editor without a change does not
// count as an edit.
bool StoreData(DataRecord& record, ByteString newData)
{
    if (newData == record.Data)
        return false;
    record.Data = std::move(newData);
    return true;
}

void ShowNotImplemented(Prompter& prompter, std::string_view what)
{
    prompter.Show(editmsg::NotImplemented(what), PromptIcon::Exclamation, PromptButtons::Ok);
}

// The type position counts from 0 in the order of the kinds: Note Off, kind 8, is 0 and Pitch
// Bend, kind 14, is 6.
ChannelEventValues ChannelEventDialogValues(const TrackEvent& event)
{
    return {event.Channel, event.Data1, event.Data2, event.Kind - 8};
}

// Positions 4 and 5 are kinds 12 and 13, Instrument and Channel Aftertouch, which carry a single
// data byte.
bool SecondParameterShown(int typePosition)
{
    return typePosition != 4 && typePosition != 5;
}

namespace {

// A value outside 0..largest is ignored and the field keeps its old content; the result is true
// only for a real change.
bool StoreField(std::uint8_t& field, int value, int largest)
{
    if (value < 0 || value > largest || value == field)
        return false;
    field = static_cast<std::uint8_t>(value);
    return true;
}

}  // namespace

bool StoreChannelEventValues(TrackEvent& event, const ChannelEventValues& values)
{
    bool changed = StoreField(event.Channel, values.Channel, 15);
    // The non-short-circuit |= matters: each field has to be stored even when an earlier one has
    // already changed.
    changed |= StoreField(event.Data1, values.Data1, 127);
    changed |= StoreField(event.Data2, values.Data2, 127);
    // Checked before 8 is added, because position -1 would otherwise pass StoreField as kind 7,
    // which is no channel kind.
    if (values.TypePosition >= 0 && values.TypePosition <= 6)
        changed |= StoreField(event.Kind, values.TypePosition + 8, 14);
    return changed;
}

std::array<std::string, 16> ChannelListItems()
{
    std::array<std::string, 16> items;
    for (std::size_t c = 0; c < items.size(); ++c)
        items[c] = NumberToText(static_cast<std::int64_t>(c) + 1);
    return items;
}

std::array<std::string, 128> ParameterListItems()
{
    std::array<std::string, 128> items;
    for (std::size_t v = 0; v < items.size(); ++v)
        items[v] = NumberToText(static_cast<std::int64_t>(v));
    return items;
}

void ByteToHex(std::int32_t value, std::string& text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    // Only the low eight bits count: 300 gives 2C and -1 gives FF.
    const auto byte = static_cast<std::uint8_t>(value);
    text.assign({digits[byte >> 4], digits[byte & 15]});
}

std::string ByteToHex(std::int32_t value)
{
    std::string text;
    ByteToHex(value, text);
    return text;
}

std::string HexForm(const ByteString& data)
{
    std::string text;
    if (data.empty())
        return text;
    // Two digits per byte and a blank between bytes: 3 bytes take 8 characters. With no bytes the
    // unsigned subtraction would wrap around, hence the return above.
    text.reserve(data.size() * 3 - 1);
    std::string pair;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i > 0)
            text += ' ';
        ByteToHex(data[i], pair);
        text += pair;
    }
    return text;
}

std::string ViewerText(std::string_view eventName, const ByteString& data)
{
    return data.empty() ? editmsg::ViewerNoData(eventName) : HexForm(data);
}

std::string AsciiViewText(const ByteString& data)
{
    std::string text;
    text.reserve(data.size());
    for (const std::uint8_t byte : data) {
        if (byte == 0) {
            // A zero byte inside the text could end it early wherever it is handled as a C string.
            text += ' ';
        } else if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {
            // The character of the byte's code, in the UTF-8 every message is written in.
            text += static_cast<char>(0xC0 | byte >> 6);
            // Byte E9 becomes C3 A9: its top two bits go into the first byte, its low six into the
            // second.
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

void ShowAsciiView(Prompter& prompter, const ByteString& data)
{
    if (data.empty()) {
        prompter.Show(editmsg::AsciiNoData, PromptIcon::Information, PromptButtons::Ok);
        return;
    }
    if (prompter.Show(editmsg::AsciiQuestion, PromptIcon::Question, PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    prompter.Show(AsciiViewText(data), PromptIcon::None, PromptButtons::Ok);
}
