/*
 * Decides how an event is edited and applies the results. BeginEdit picks the editor through
 * EditorFor, repairs meta data of the wrong length after a question, and tells the window by flags
 * what to do next. StoreData and StoreChannelEventValues take the new values and answer whether
 * anything changed. FinishEdit turns that answer, and whether the event is new, into the refresh
 * the list needs. Changes go straight into the song's events and records; no copy is kept here to
 * go back to.
 */
#include "eventedit.h"

#include "editmessages.h"
#include "numbers.h"
#include "trackedit.h"

#include <algorithm>

namespace {

// EventData returns a reference, so its empty answer must be an object that outlives the call.
const ByteString NoData;

ByteString Resized(const ByteString& data, std::size_t length)
{
    // This can only shorten: a length beyond the data gives a plain copy, so callers pad short
    // data themselves.
    return ByteString(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(length, data.size())));
}

}  // namespace

const ByteString& EventData(const Song& song, const TrackEvent& event)
{
    if (event.Kind != EventKind::System)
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
    const DataRecord* record = song.RecordOf(event);
    // Without a record there is no type to choose by. The typed editors below therefore imply a
    // record, which BeginEdit relies on.
    if (!record)
        return EditorKind::DataViewer;
    if (IsTextMeta(record->MetaType))
        return EditorKind::TextEvent;
    switch (static_cast<MetaType>(record->MetaType)) {
    case MetaType::SequenceNumber: return EditorKind::SequenceNumber;
    case MetaType::SetTempo: return EditorKind::SetTempo;
    case MetaType::ChannelPrefix: case MetaType::Port: return EditorKind::ChannelPrefixPort;
    case MetaType::TimeSignature: return EditorKind::TimeSignature;
    case MetaType::KeySignature: return EditorKind::KeySignature;
    case MetaType::EndOfTrack: return EditorKind::EndOfTrack;
    case MetaType::SmpteOffset: return EditorKind::SmpteOffset;
    default: return EditorKind::DataViewer;
    }
}

std::optional<std::size_t> RequiredDataLength(std::uint8_t metaType)
{
    // End Of Track is not normalised: its editor offers to clear it instead.
    const MetaTypeInfo* info = FindMetaType(metaType);
    if (!info || metaType == MetaType::EndOfTrack)
        return std::nullopt;
    return info->RequiredLength;
}

ByteString NormalisedData(std::uint8_t metaType, const ByteString& data)
{
    const auto required = RequiredDataLength(metaType);
    if (!required || data.size() == *required)
        return data;
    switch (static_cast<MetaType>(metaType)) {
    case MetaType::SequenceNumber:
        // A short sequence number keeps its value: zeros go in front.
        if (data.size() < 2) {
            // One byte 05 becomes 00 05, still 5 with the high byte first; empty data become 00
            // 00.
            ByteString out(2 - data.size(), 0);
            out.insert(out.end(), data.begin(), data.end());
            return out;
        }
        return Resized(data, 2);
    case MetaType::KeySignature:
        // A lone byte stays the accidentals byte; the mode becomes major.
        if (data.size() < 2) {
            ByteString out = data;
            out.resize(2, 0);
            return out;
        }
        return Resized(data, 2);
    case MetaType::ChannelPrefix:
    case MetaType::Port:
        return data.empty() ? ByteString{0} : Resized(data, 1);
    case MetaType::SetTempo:
    case MetaType::TimeSignature:
        // Nothing of a wrong-length tempo or time signature is worth keeping: a new event's values.
        return DefaultMetaData(metaType);
    default:
        return data;
    }
}

EditStart BeginEdit(Song& song, int track, int eventIndex, bool newEvent, Prompter& prompter)
{
    EditStart start;
    if (track < 1 || track > song.TrackCount() || eventIndex < 1 || eventIndex > song.EventCount(track))
        return start;
    const TrackEvent& event = song.Event(track, eventIndex);
    start.Editor = EditorFor(song, event);
    start.CancelEnabled = !newEvent;
    // Null for events of other kinds and for a missing record; EditorFor sends both to cases below
    // that do not read it.
    DataRecord* record = event.Kind == EventKind::System ? song.RecordOf(event) : nullptr;

    switch (start.Editor) {
    case EditorKind::ChannelEvent:
    case EditorKind::TextEvent:
        break;
    case EditorKind::SequenceNumber:
    case EditorKind::SetTempo:
    case EditorKind::ChannelPrefixPort:
    case EditorKind::TimeSignature:
    case EditorKind::KeySignature:
        // The question comes only for a wrong length. A No returns with ShowEditor and
        // RunAftermath still false, so the command ends with the song untouched.
        if (record->Data.size() != *RequiredDataLength(record->MetaType)) {
            if (prompter.Show(editmsg::NormaliseQuestion, PromptIcon::Question, PromptButtons::YesNo)
                != PromptAnswer::Yes)
                return start;
            record->Data = NormalisedData(record->MetaType, record->Data);
            start.Changed = true;
            // The record is already overwritten, so a cancel could no longer bring the old data
            // back.
            start.CancelEnabled = false;
        }
        break;
    case EditorKind::EndOfTrack:
        // End Of Track opens no dialog. Empty data only bring a message; otherwise a Yes clears
        // them. Both ways run the aftermath, where FinishEdit asks for a redraw only if something
        // changed or the event is new.
        if (record->Data.empty()) {
            prompter.Show(editmsg::EndOfTrackNotEditable, PromptIcon::Exclamation, PromptButtons::Ok);
        } else {
            if (prompter.Show(editmsg::EndOfTrackFixQuestion, PromptIcon::Question, PromptButtons::YesNo)
                != PromptAnswer::Yes)
                return start;
            record->Data.clear();
            start.Changed = true;
        }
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

EditOutcome FinishEdit(bool newEvent, bool changed)
{
    // This test comes first because an added line needs the whole list rebuilt even if its values
    // were left alone.
    if (newEvent)
        return {ListRefresh::WholeList, true};
    if (changed)
        return {ListRefresh::Line, true};
    return {};
}

bool StoreData(DataRecord& record, ByteString newData)
{
    // Equal bytes count as no change, so confirming a dialog without touching it does not mark the
    // song through FinishEdit.
    if (newData == record.Data)
        return false;
    record.Data = std::move(newData);
    return true;
}

void ShowNotImplemented(Prompter& prompter, std::string_view what)
{
    prompter.Show(editmsg::NotImplemented(what), PromptIcon::Exclamation, PromptButtons::Ok);
}

ChannelEventValues ChannelEventDialogValues(const TrackEvent& event)
{
    return {event.Channel, event.Data1, event.Data2, event.Kind - NumberOf(EventKind::NoteOff)};
}

bool SecondParameterShown(int typePosition)
{
    return !HasOneDataByte(static_cast<std::uint8_t>(typePosition + NumberOf(EventKind::NoteOff)));
}

namespace {

bool StoreField(std::uint8_t& field, int value, int largest)
{
    // An equal value counts as no change, and one outside 0..largest, such as a list position of
    // -1, leaves the field alone.
    if (value < 0 || value > largest || value == field)
        return false;
    field = static_cast<std::uint8_t>(value);
    return true;
}

}  // namespace

bool StoreChannelEventValues(TrackEvent& event, const ChannelEventValues& values)
{
    bool changed = StoreField(event.Channel, values.Channel, 15);
    // The |= evaluates its right side in any case, so a change in one field does not keep the next
    // from being stored; a || would stop at the first.
    changed |= StoreField(event.Data1, values.Data1, 127);
    changed |= StoreField(event.Data2, values.Data2, 127);
    const int firstKind = NumberOf(EventKind::NoteOff);
    const int lastKind = NumberOf(EventKind::PitchBend);
    // StoreField knows only the highest kind and would accept kind 7 for position -1, so the
    // position itself is tested first.
    if (values.TypePosition >= 0 && values.TypePosition <= lastKind - firstKind)
        changed |= StoreField(event.Kind, values.TypePosition + firstKind, lastKind);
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
