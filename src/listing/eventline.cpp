/*
 * Builds the one-line text of an event and decides which filter box governs it. AppendEventLine
 * writes time and tab, then AppendDescription branches on the event: channel kinds are worded from
 * Channel, Data1 and Data2, the others from their data record, with meta events passing through
 * AppendMeta to AppendMetaValue. A length limit is first turned into an absolute end position in
 * the output string. Only the pieces that copy or list data watch that end while writing; the two
 * public append functions cut off what the short pieces add beyond it.
 */
#include "eventline.h"

#include "numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

int GoverningFilter(const TrackEvent& event)
{
    switch (static_cast<EventKind>(event.Kind)) {
    case EventKind::NoteOff: return 1;
    // A Note On with velocity 0 shares no box with real Note Ons; box 2 matches the "Note Off*"
    // wording in AppendDescription.
    case EventKind::NoteOn: return event.Data2 != 0 ? 0 : 2;
    case EventKind::NoteAftertouch: return 3;
    case EventKind::Controller: return 4;
    case EventKind::Instrument: return 5;
    case EventKind::ChannelAftertouch: return 6;
    case EventKind::PitchBend: return 7;
    case EventKind::System:
        if (event.IsMeta())
            return 8;
        // Shows treats -1 as visible whatever is checked.
        return event.IsSysEx() ? 9 : -1;
    default: return -1;
    }
}

std::string BpmText(std::int32_t tempo)
{
    // Keeps the division below from a zero or negative tempo; 500000 gives 60000000 / 500000 =
    // "120".
    if (tempo <= 0)
        return {};
    return GeneralNumberText(60000000.0 / static_cast<double>(tempo));
}

namespace {

// Where the text of a line may end in out: limit characters past its start.
std::size_t EndOf(const std::string& out, std::size_t limit)
{
    // Comparing with the room left before npos avoids overflow in the sum: with 10 characters
    // present, limit npos yields npos, while limit 80 yields 90.
    return limit > std::string::npos - out.size() ? std::string::npos : out.size() + limit;
}

// The bytes of data that fit before end; the pieces of a line are short
// except these and the SMPTE Offset's list, so only they need the bound.
void AppendText(std::string& out, const ByteString& data, std::size_t end)
{
    // The fixed wording before the data may already have passed end, and a plain unsigned
    // subtraction would then wrap to a huge room.
    const std::size_t room = end > out.size() ? end - out.size() : 0;
    out.append(reinterpret_cast<const char*>(data.data()), std::min(room, data.size()));
}

// 2 to the power d: exact up to 2^30, the general 15-digit figure beyond.
void AppendPowerOfTwo(std::string& out, std::uint8_t d)
{
    // d is a raw file byte up to 255, and shifting a 64-bit integer that far is undefined, so
    // large exponents go through ldexp. A d of 3 prints 8.
    if (d <= 30)
        AppendNumber(out, std::int64_t{1} << d);
    else
        out += GeneralNumberText(std::ldexp(1.0, d));
}

constexpr char HexDigits[] = "0123456789ABCDEF";

void AppendSize(std::string& out, const ByteString& data)
{
    out += "; Size: ";
    AppendNumber(out, static_cast<std::int64_t>(data.size()));
    out += " bytes";
}

// The value of a meta event whose data has the length its type requires.
void AppendMetaValue(std::string& out, const DataRecord& record, const LineStyle& style, std::size_t end)
{
    const ByteString& d = record.Data;
    // Text types are taken out first because their data may have any length; nothing here indexes
    // into it.
    if (IsTextMeta(record.MetaType)) {
        out += "; Value: ";
        AppendText(out, d, end);
        return;
    }
    // The fixed indexes into d below rely on AppendMeta having turned away data of the wrong
    // length; call this function only after that check.
    switch (static_cast<MetaType>(record.MetaType)) {
    case MetaType::SequenceNumber:
        out += "; Value: ";
        AppendNumber(out, d[0] * 256 + d[1]);
        return;
    case MetaType::ChannelPrefix:
        out += "; Value: ";
        AppendNumber(out, d[0]);
        // The stored channel counts from 0 and the one in brackets from 1: 9 prints "9 (Channel
        // 10)", 16 prints "16 (invalid)".
        if (d[0] < 16) {
            out += " (Channel ";
            AppendNumber(out, d[0] + 1);
            out += ')';
        } else {
            out += " (invalid)";
        }
        return;
    case MetaType::Port:
        out += "; Value: ";
        AppendNumber(out, d[0]);
        return;
    case MetaType::EndOfTrack:
        return;
    case MetaType::SetTempo: {
        // Three bytes, highest first: 7, 161, 32 give 458752 + 41216 + 32 = 500000. The largest
        // possible sum, 16777215, fits the 32-bit type.
        const std::int32_t tempo = d[0] * 65536 + d[1] * 256 + d[2];
        out += "; Value: ";
        AppendNumber(out, tempo);
        out += " Microseconds per Beat";
        // A tempo of 0 has no BPM figure; the line then ends after the unit.
        if (tempo != 0) {
            out += " (";
            out += BpmText(tempo);
            out += " BPM)";
        }
        return;
    }
    case MetaType::SmpteOffset:
        out += "; Values:";
        // The loop stops once out reaches end; the last number may overshoot it, which the public
        // caller trims.
        for (std::size_t i = 0; i < d.size() && out.size() < end; ++i) {
            out += ' ';
            AppendNumber(out, d[i]);
            if (i + 1 < d.size())
                out += ',';
        }
        return;
    case MetaType::TimeSignature:
        out += "; Value: ";
        AppendNumber(out, d[0]);
        out += '/';
        // The denominator is stored as an exponent: bytes 6 and 3 print "6/8".
        AppendPowerOfTwo(out, d[1]);
        out += "; Metronome Pulse: ";
        AppendNumber(out, d[2]);
        out += "; 32nd Notes per Beat: ";
        AppendNumber(out, d[3]);
        return;
    case MetaType::KeySignature:
        // The raw bytes come first, unsigned, so three flats show as 253 before KeyText explains
        // them.
        out += "; Values: ";
        AppendNumber(out, d[0]);
        out += ", ";
        AppendNumber(out, d[1]);
        out += " (";
        out += KeyText(d[0], d[1], *style.Names);
        out += ')';
        return;
    default: // Sequencer Specific and the types the format does not name
        AppendSize(out, d);
        return;
    }
}

void AppendMeta(std::string& out, const DataRecord& record, const LineStyle& style, std::size_t end)
{
    // A null info means the type is not in the table: it is called "Unknown" and has no length to
    // check.
    const MetaTypeInfo* info = FindMetaType(record.MetaType);
    out += "Meta Event: ";
    AppendNumber(out, record.MetaType);
    out += " (";
    out += info ? info->Name : std::string_view("Unknown");
    // Returning here keeps data of the wrong length away from AppendMetaValue, which would
    // otherwise read past its end. Types without a required length go through at any size.
    if (info && info->RequiredLength && record.Data.size() != *info->RequiredLength) {
        out += ", invalid)";
        return;
    }
    out += ')';
    AppendMetaValue(out, record, style, end);
}

const std::string& NoteName(const LineStyle& style, std::uint8_t note)
{
    // The mask keeps a data byte above 127 inside the 128-entry table; column 1 holds the names
    // used with UseFlats. style.Names must not be null.
    return style.Names->NoteNames[note & 127][style.UseFlats ? 1 : 0];
}

} // namespace

std::string KeyText(std::uint8_t sf, std::uint8_t mi, const NameTables& names)
{
    const bool none = sf == 0;
    const bool sharps = sf >= 1 && sf <= 7;
    // sf is a signed count stored in an unsigned byte, so 249..255 stand for -7..-1; 8..248 are no
    // valid count.
    const bool flats = sf >= 249;
    // For flats, 253 gives 256 - 253 = 3. The value means nothing when sf is 0 or invalid, and
    // those branches do not use it.
    const int count = sharps ? sf : 256 - sf;
    std::string text;
    if (mi <= 1) {
        const std::string_view mode = mi == 0 ? " major" : " minor";
        if (none) {
            text = "no accidentals: " + names.KeyNames(0, mi);
        } else if (sharps || flats) {
            // KeyNames takes the count signed, flats negative: 253 with mi 0 asks for KeyNames(-3,
            // 0) and reads "3 flats: ", the key name, " major".
            text = NumberToText(count) + (sharps ? " sharps: " : " flats: ") + names.KeyNames(sharps ? count : -count, mi);
        } else {
            // This text already names the mode, so it returns before the mode is appended.
            return mi == 0 ? "invalid number of accidentals, major mode" : "invalid number of accidentals, minor mode";
        }
        text += mode;
        return text;
    }
    if (none)
        return "no accidentals, invalid mode";
    if (sharps || flats)
        return NumberToText(count) + (sharps ? " sharps, invalid mode" : " flats, invalid mode");
    return "invalid number of accidentals, invalid mode";
}

namespace {

// The description, at least up to end in out where it is longer.
void AppendDescription(std::string& out, const Song& song, const TrackEvent& event, const LineStyle& style,
                       std::size_t end)
{
    if (IsChannelKind(event.Kind)) {
        out += "Channel: ";
        // Channels are stored from 0 and shown from 1.
        AppendNumber(out, event.Channel + 1);
        switch (static_cast<EventKind>(event.Kind)) {
        case EventKind::NoteOff:
            out += "; Note Off: ";
            out += NoteName(style, event.Data1);
            out += "; Velocity: ";
            AppendNumber(out, event.Data2);
            break;
        case EventKind::NoteOn:
            // Velocity 0 ends a note; the asterisk tells it from a real Note Off, and no velocity
            // is printed.
            if (event.Data2 != 0) {
                out += "; Note On: ";
                out += NoteName(style, event.Data1);
                out += "; Velocity: ";
                AppendNumber(out, event.Data2);
            } else {
                out += "; Note Off*: ";
                out += NoteName(style, event.Data1);
            }
            break;
        case EventKind::NoteAftertouch:
            out += "; Note Aftertouch: ";
            out += NoteName(style, event.Data1);
            out += "; Amount: ";
            AppendNumber(out, event.Data2);
            break;
        case EventKind::Controller:
            out += "; Controller: ";
            AppendNumber(out, event.Data1);
            out += " (";
            // As in NoteName, the mask bounds the table index, while the number printed before it
            // is the unmasked byte.
            out += style.Names->ControllerNames[event.Data1 & 127];
            out += "); Value: ";
            AppendNumber(out, event.Data2);
            break;
        case EventKind::Instrument:
            out += "; Instrument: ";
            AppendNumber(out, event.Data1);
            out += " (";
            out += style.Names->InstrumentNames[event.Data1 & 127];
            out += ')';
            break;
        case EventKind::ChannelAftertouch:
            out += "; Channel Aftertouch; Amount: ";
            AppendNumber(out, event.Data1);
            break;
        case EventKind::PitchBend:
            out += "; Pitch Bend: ";
            // Data2 is the high seven bits and Data1 the low: 64 and 0 give 0, the centre; 0 and 0
            // give -8192; 127 and 127 give 8191.
            AppendNumber(out, event.Data2 * 128 + event.Data1 - 8192);
            break;
        default:
            break;
        }
        return;
    }

    const DataRecord* record = song.RecordOf(event);
    // Stands in for an event without a record, so the code below needs no null test; its data is
    // empty.
    static const DataRecord missing;
    const DataRecord& data = record ? *record : missing;
    // Past the channel kinds the low nibble alone tells the events apart.
    if (event.Channel == SystemEvent::Meta) {
        AppendMeta(out, data, style, end);
        return;
    }
    const bool sysEx = event.Channel == SystemEvent::SysEx || event.Channel == SystemEvent::SysExEscape;
    out += sysEx ? "Sysex Event (F" : "Unrecognized Event (F";
    // The status byte is F followed by the low nibble, so channel 1 shows as "(F1)".
    out += HexDigits[event.Channel & 15];
    out += ')';
    AppendSize(out, data.Data);
}

} // namespace

void AppendEventDescription(std::string& out, const Song& song, const TrackEvent& event, const LineStyle& style,
                            std::size_t limit)
{
    // Taken before anything is appended, so the limit counts only this event's text and the cut
    // never touches what out already held.
    const std::size_t end = EndOf(out, limit);
    AppendDescription(out, song, event, style, end);
    if (out.size() > end)
        out.resize(end);
}

void AppendEventLine(std::string& out, const Song& song, const TrackEvent& event, const LineStyle& style,
                     std::size_t limit)
{
    // Time and tab count towards the limit here.
    const std::size_t end = EndOf(out, limit);
    AppendNumber(out, event.Time);
    out += '\t';
    AppendDescription(out, song, event, style, end);
    if (out.size() > end)
        out.resize(end);
}

std::string EventLine(const Song& song, const TrackEvent& event, const LineStyle& style)
{
    std::string line;
    AppendEventLine(line, song, event, style);
    return line;
}
