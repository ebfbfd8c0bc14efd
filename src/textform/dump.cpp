/*
 * Turns a song into text by appending to a string the caller owns. DumpSong writes the header
 * line, then for each track its title line and events, and hands the text on whenever it has grown
 * past 64 KB. AppendEventLine chooses the form of a line from the event itself: channel events
 * carry their numbers, system events need the song to look up their data record. The small Put and
 * Append helpers put the separating blank in front, so fields can be chained without trailing
 * blanks.
 */
#include "dump.h"

#include "numbers.h"
#include "textnames.h"

namespace textform {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// A dump is mostly numbers: ticks and data bytes.
void PutNumber(std::string& out, std::uint32_t n)
{
    // Ten digits hold the largest 32-bit value, 4294967295.
    char buffer[10];
    char* p = buffer + sizeof buffer;
    // Digits come out last first, so the buffer is filled from its end; the test at the bottom
    // lets 0 still give one digit.
    do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    out.append(p, buffer + sizeof buffer);
}

void PutField(std::string& out, std::string_view name, std::uint32_t value)
{
    out += ' ';
    out += name;
    PutNumber(out, value);
}

} // namespace

void AppendHeaderLine(std::string& out, const Song& song)
{
    out += HeaderWord;
    PutField(out, FormatField, song.Format);
    PutField(out, TracksField, static_cast<std::uint32_t>(song.TrackCount()));
    out += ' ';
    out += DivisionField;
    const auto division = static_cast<std::uint32_t>(song.TimeDivision);
    if (division < 32768) {
        PutNumber(out, division);
    } else {
        // The top bit marks this form: 39208 is 32768 + 25 * 256 + 40 and is written as 25,40.
        out += SmptePrefix;
        PutNumber(out, (division - 32768) / 256);
        out += ',';
        PutNumber(out, division & 255);
    }
}

void AppendQuoted(std::string& out, const ByteString& data)
{
    out += '"';
    for (const std::uint8_t b : data) {
        if (b == '"' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b >= 0x20 && b < 0x7F) {
            out += static_cast<char>(b);
        } else {
            // Four characters without a terminating zero, hence the explicit length in the append.
            const char escape[4] = {'\\', 'x', HexDigits[b >> 4], HexDigits[b & 15]};
            out.append(escape, 4);
        }
    }
    out += '"';
}

void AppendHex(std::string& out, const std::uint8_t* data, std::size_t size)
{
    const std::size_t at = out.size();
    out.resize(at + size * 3);
    // Taken after the resize, which may move the string's storage.
    char* p = out.data() + at;
    for (std::size_t i = 0; i < size; ++i) {
        *p++ = ' ';
        *p++ = HexDigits[data[i] >> 4];
        *p++ = HexDigits[data[i] & 15];
    }
}

void AppendEventLine(std::string& out, const Song& song, const TrackEvent& event)
{
    PutNumber(out, static_cast<std::uint32_t>(event.Time));
    out += ' ';
    if (IsChannelKind(event.Kind)) {
        const ChannelKindWords& words = ChannelKindOf(event.Kind, event.Data2);
        out += words.Name;
        PutField(out, ChannelField, event.Channel + 1u);
        if (event.Kind == EventKind::PitchBend) {
            // Both data bytes form one 14-bit number, Data2 the upper seven bits: 64 and 0 give
            // 8192.
            PutField(out, words.First, event.Data2 * 128u + event.Data1);
            return;
        }
        PutField(out, words.First, event.Data1);
        if (!words.Second.empty())
            PutField(out, words.Second, event.Data2);
        return;
    }
    // Stands in when the event has no record, so a line is still written.
    static const DataRecord missing;
    const DataRecord* found = song.RecordOf(event);
    const DataRecord& record = found ? *found : missing;
    if (event.Channel == SystemEvent::Meta) {
        const std::string_view name = MetaTypeName(record.MetaType);
        if (name.empty()) {
            out += MetaWord;
            PutField(out, TypeField, record.MetaType);
        } else {
            out += name;
        }
        if (IsTextMeta(record.MetaType)) {
            out += ' ';
            AppendQuoted(out, record.Data);
        } else {
            AppendHex(out, record.Data.data(), record.Data.size());
        }
        return;
    }
    out += event.IsSysEx() ? SysExWord : UnrecognizedWord;
    const std::uint8_t status = event.Status();
    AppendHex(out, &status, 1);
    AppendHex(out, record.Data.data(), record.Data.size());
}

std::string EventLineText(const Song& song, const TrackEvent& event)
{
    std::string line;
    AppendEventLine(line, song, event);
    return line;
}

bool DumpSong(const Song& song, const std::function<bool(const std::string&)>& emit)
{
    constexpr std::size_t Flush = std::size_t{1} << 16;
    std::string text;
    text.reserve(Flush + 4096);
    AppendHeaderLine(text, song);
    text += '\n';
    for (int t = 1; t <= song.TrackCount(); ++t) {
        text += TrackWord;
        // The empty name leaves just the blank and the number.
        PutField(text, "", static_cast<std::uint32_t>(t));
        text += '\n';
        for (const TrackEvent& event : song.TrackAt(t).Events) {
            AppendEventLine(text, song, event);
            text += '\n';
            // Tested only after a whole line, which is why a piece never breaks inside one.
            if (text.size() >= Flush) {
                if (!emit(text))
                    return false;
                text.clear();
            }
        }
    }
    return text.empty() || emit(text);
}

std::string DumpText(const Song& song)
{
    std::string all;
    DumpSong(song, [&](const std::string& piece) {
        all += piece;
        return true;
    });
    return all;
}

} // namespace textform
