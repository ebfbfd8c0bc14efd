#include "eventline.h"

#include "numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

int GoverningFilter(const TrackEvent& event)
{
    switch (event.Kind) {
    case 8: return 1;
    case 9: return event.Data2 != 0 ? 0 : 2;
    case 10: return 3;
    case 11: return 4;
    case 12: return 5;
    case 13: return 6;
    case 14: return 7;
    case 15:
        if (event.Channel == 15)
            return 8;
        if (event.Channel == 0 || event.Channel == 7)
            return 9;
        return -1;
    default: return -1;
    }
}

std::string BpmText(std::int32_t tempo)
{
    if (tempo <= 0)
        return {};
    return GeneralNumberText(60000000.0 / static_cast<double>(tempo));
}

namespace {

// Where the text of a line may end in out: limit characters past its start.
std::size_t EndOf(const std::string& out, std::size_t limit)
{
    return limit > std::string::npos - out.size() ? std::string::npos : out.size() + limit;
}

// The bytes of data that fit before end; the pieces of a line are short
// except these and the SMPTE Offset's list, so only they need the bound.
void AppendText(std::string& out, const ByteString& data, std::size_t end)
{
    const std::size_t room = end > out.size() ? end - out.size() : 0;
    out.append(reinterpret_cast<const char*>(data.data()), std::min(room, data.size()));
}

void AppendInvalidOr(std::string& out, bool valid, std::string_view validPart)
{
    out += valid ? validPart : std::string_view(", invalid)");
}

// 2 to the power d: exact up to 2^30, the general 15-digit figure beyond.
void AppendPowerOfTwo(std::string& out, std::uint8_t d)
{
    if (d <= 30)
        AppendNumber(out, std::int64_t{1} << d);
    else
        out += GeneralNumberText(std::ldexp(1.0, d));
}

constexpr char HexDigits[] = "0123456789ABCDEF";

void AppendMeta(std::string& out, const DataRecord& record, const LineStyle& style, std::size_t end)
{
    const ByteString& d = record.Data;
    const std::size_t n = d.size();
    out += "Meta Event: ";
    switch (record.MetaType) {
    case 0:
        out += "0 (Sequence Number";
        if (n == 2) {
            out += "); Value: ";
            AppendNumber(out, d[0] * 256 + d[1]);
        } else {
            out += ", invalid)";
        }
        return;
    case 1: out += "1 (Text); Value: "; AppendText(out, d, end); return;
    case 2: out += "2 (Copyright); Value: "; AppendText(out, d, end); return;
    case 3: out += "3 (Track Name); Value: "; AppendText(out, d, end); return;
    case 4: out += "4 (Instrument Name); Value: "; AppendText(out, d, end); return;
    case 5: out += "5 (Lyrics); Value: "; AppendText(out, d, end); return;
    case 6: out += "6 (Marker); Value: "; AppendText(out, d, end); return;
    case 7: out += "7 (Cue Point); Value: "; AppendText(out, d, end); return;
    case 32:
        out += "32 (Midi Channel Prefix";
        if (n == 1) {
            out += "); Value: ";
            AppendNumber(out, d[0]);
            if (d[0] < 16) {
                out += " (Channel ";
                AppendNumber(out, d[0] + 1);
                out += ')';
            } else {
                out += " (invalid)";
            }
        } else {
            out += ", invalid)";
        }
        return;
    case 33:
        out += "33 (Midi Port";
        if (n == 1) {
            out += "); Value: ";
            AppendNumber(out, d[0]);
        } else {
            out += ", invalid)";
        }
        return;
    case 47:
        out += "47 (End of Track";
        AppendInvalidOr(out, n == 0, ")");
        return;
    case 81:
        out += "81 (Set Tempo";
        if (n == 3) {
            const std::int32_t tempo = d[0] * 65536 + d[1] * 256 + d[2];
            out += "); Value: ";
            AppendNumber(out, tempo);
            out += " Microseconds per Beat";
            // A tempo of 0 has no BPM figure; the line then ends after the unit.
            if (tempo != 0) {
                out += " (";
                out += BpmText(tempo);
                out += " BPM)";
            }
        } else {
            out += ", invalid)";
        }
        return;
    case 84:
        out += "84 (SMPTE Offset); Values:";
        for (std::size_t i = 0; i < n && out.size() < end; ++i) {
            out += ' ';
            AppendNumber(out, d[i]);
            if (i + 1 < n)
                out += ',';
        }
        return;
    case 88:
        out += "88 (Time Signature";
        if (n == 4) {
            out += "); Value: ";
            AppendNumber(out, d[0]);
            out += '/';
            AppendPowerOfTwo(out, d[1]);
            out += "; Metronome Pulse: ";
            AppendNumber(out, d[2]);
            out += "; 32nd Notes per Beat: ";
            AppendNumber(out, d[3]);
        } else {
            out += ", invalid)";
        }
        return;
    case 89:
        out += "89 (Key Signature";
        if (n == 2) {
            out += "); Values: ";
            AppendNumber(out, d[0]);
            out += ", ";
            AppendNumber(out, d[1]);
            out += " (";
            out += KeyText(d[0], d[1], *style.Names);
            out += ')';
        } else {
            out += ", invalid)";
        }
        return;
    case 127:
        out += "127 (Sequencer Specific); Size: ";
        AppendNumber(out, static_cast<std::int64_t>(n));
        out += " bytes";
        return;
    default:
        AppendNumber(out, record.MetaType);
        out += " (Unknown); Size: ";
        AppendNumber(out, static_cast<std::int64_t>(n));
        out += " bytes";
        return;
    }
}

const std::string& NoteName(const LineStyle& style, std::uint8_t note)
{
    return style.Names->NoteNames[note & 127][style.UseFlats ? 1 : 0];
}

} // namespace

std::string KeyText(std::uint8_t sf, std::uint8_t mi, const NameTables& names)
{
    const bool none = sf == 0;
    const bool sharps = sf >= 1 && sf <= 7;
    const bool flats = sf >= 249;
    const int count = sharps ? sf : 256 - sf;
    std::string text;
    if (mi <= 1) {
        const std::string_view mode = mi == 0 ? " major" : " minor";
        if (none) {
            text = "no accidentals: " + names.KeyNames(0, mi);
        } else if (sharps || flats) {
            text = NumberToText(count) + (sharps ? " sharps: " : " flats: ") + names.KeyNames(sharps ? count : -count, mi);
        } else {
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
    if (event.Kind >= 8 && event.Kind <= 14) {
        out += "Channel: ";
        AppendNumber(out, event.Channel + 1);
        switch (event.Kind) {
        case 8:
            out += "; Note Off: ";
            out += NoteName(style, event.Data1);
            out += "; Velocity: ";
            AppendNumber(out, event.Data2);
            break;
        case 9:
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
        case 10:
            out += "; Note Aftertouch: ";
            out += NoteName(style, event.Data1);
            out += "; Amount: ";
            AppendNumber(out, event.Data2);
            break;
        case 11:
            out += "; Controller: ";
            AppendNumber(out, event.Data1);
            out += " (";
            out += style.Names->ControllerNames[event.Data1 & 127];
            out += "); Value: ";
            AppendNumber(out, event.Data2);
            break;
        case 12:
            out += "; Instrument: ";
            AppendNumber(out, event.Data1);
            out += " (";
            out += style.Names->InstrumentNames[event.Data1 & 127];
            out += ')';
            break;
        case 13:
            out += "; Channel Aftertouch; Amount: ";
            AppendNumber(out, event.Data1);
            break;
        case 14:
            out += "; Pitch Bend: ";
            AppendNumber(out, event.Data2 * 128 + event.Data1 - 8192);
            break;
        }
        return;
    }

    const DataRecord* record = song.RecordOf(event);
    static const DataRecord missing;
    const DataRecord& data = record ? *record : missing;
    if (event.Channel == 0 || event.Channel == 7) {
        out += "Sysex Event (F";
        out += HexDigits[event.Channel & 15];
        out += "); Size: ";
        AppendNumber(out, static_cast<std::int64_t>(data.Data.size()));
        out += " bytes";
    } else if (event.Channel == 15) {
        AppendMeta(out, data, style, end);
    } else {
        out += "Unrecognized Event (F";
        out += HexDigits[event.Channel & 15];
        out += "); Size: ";
        AppendNumber(out, static_cast<std::int64_t>(data.Data.size()));
        out += " bytes";
    }
}

} // namespace

void AppendEventDescription(std::string& out, const Song& song, const TrackEvent& event, const LineStyle& style,
                            std::size_t limit)
{
    const std::size_t end = EndOf(out, limit);
    AppendDescription(out, song, event, style, end);
    if (out.size() > end)
        out.resize(end);
}

void AppendEventLine(std::string& out, const Song& song, const TrackEvent& event, const LineStyle& style,
                     std::size_t limit)
{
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
