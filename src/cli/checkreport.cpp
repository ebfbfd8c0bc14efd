/*
 * Turns the result of checking one file into finished text, as a block to read or a line of JSON,
 * and the running counts into the closing summary. TextBlock and JsonLine both walk Messages and
 * look up the place at the same index, and both pass the path through ShownPath and the message
 * through PrintPrompter::Shown. They share no mutable state, so worker threads can build reports
 * side by side, while CheckCounts is updated only as each report is printed.
 */
#include "checkreport.h"

#include "checkmessages.h"
#include "headertext.h"
#include "messages.h"
#include "filepath.h"
#include "printprompter.h"

namespace {

// The code point of the valid UTF-8 sequence of that length at text[i].
char32_t CodePoint(const QByteArray& text, qsizetype i, int length)
{
    // The step through unsigned char matters where char is signed: byte C3 would otherwise widen
    // to FFFFFFC3 and spoil the shifts.
    const auto b = [&](qsizetype k) { return static_cast<char32_t>(static_cast<unsigned char>(text[i + k])); };
    switch (length) {
    case 1: return b(0);
    // The lead byte gives its low five bits and the next byte six: C3 A9 becomes 3 << 6 | 29 hex,
    // which is E9.
    case 2: return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    case 3: return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    default: return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
    }
}

// Characters that act on a terminal or on the text around them rather than show:
// the C0 and C1 controls (some terminals take C1 as escapes), the line and
// paragraph separators, and the bidirectional marks, embeddings, overrides and
// isolates, which can make a name read as another.
bool ActsOnText(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F
        || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void AppendHexEscape(std::string& out, unsigned char b)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += Digits[b >> 4];
    out += Digits[b & 15];
}

} // namespace

void AppendJsonString(std::string& out, std::string_view text)
{
    static constexpr char Digits[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (b < 0x20 || b == 0x7F) {
            out += "\\u00";
            out += Digits[b >> 4];
            out += Digits[b & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

namespace {

std::string_view KindName(const CollectedMessage& message)
{
    // The icon is tested first, so a critical message that asks Yes or No still counts as an
    // error.
    if (message.Icon == PromptIcon::Critical)
        return "error";
    if (message.Buttons == PromptButtons::YesNo)
        return "warning";
    return "note";
}

// "at byte 7,334 (track 4, tick 11,542)" and, for the general read error, the
// cause after a colon; nothing for a message about no place in the file.
std::string PlaceLine(const MessagePlace& place)
{
    // With no offset the cause stands alone; if that is empty too, TextBlock prints no place line.
    if (place.Offset < 0)
        return place.Cause;
    std::string line = "at byte " + smfmsg::GroupedNumber(place.Offset) + " (";
    line += place.Track > 0 ? "track " + smfmsg::GroupedNumber(place.Track) : std::string("header");
    if (place.Tick)
        line += ", tick " + smfmsg::GroupedNumber(*place.Tick);
    line += ')';
    if (!place.Cause.empty())
        line += ": " + place.Cause;
    return line;
}

} // namespace

void CheckCounts::Add(CheckOutcome outcome)
{
    // Files grows with exactly one of the other counts. The collection check relies on this: it
    // returns 0 only when Files equals Loaded.
    ++Files;
    switch (outcome) {
    case CheckOutcome::Loaded: ++Loaded; break;
    case CheckOutcome::Refused: ++Refused; break;
    case CheckOutcome::Unreadable: ++Unreadable; break;
    }
}

std::string ShownPath(const QByteArray& path)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(path.size()));
    for (qsizetype i = 0; i < path.size();) {
        const int length = Utf8SequenceLength(path, i);
        // The zero test must come first, since CodePoint would read four bytes for a length of 0,
        // perhaps past the end.
        if (length == 0 || ActsOnText(CodePoint(path, i, length))) {
            // An invalid byte has length 0 but is escaped and skipped as one byte, so the loop
            // always moves on. A valid character that acts on text is escaped whole: U+202E
            // becomes \xE2\x80\xAE.
            for (int k = 0; k < std::max(length, 1); ++k)
                AppendHexEscape(out, static_cast<unsigned char>(path[i + k]));
            i += std::max(length, 1);
            continue;
        }
        const auto b = static_cast<unsigned char>(path[i]);
        // Doubling keeps a backslash in the name apart from the start of an escape.
        if (b == '\\')
            out += '\\';
        out.append(path.constData() + i, static_cast<std::size_t>(length));
        i += length;
    }
    return out;
}

std::string TextBlock(const CheckedFile& checked)
{
    std::string block = ShownPath(checked.Path);
    block += '\n';
    for (std::size_t m = 0; m < checked.Messages.size(); ++m) {
        block += PrintPrompter::Shown(checked.Messages[m].Text);
        block += '\n';
        // Places may be shorter than Messages; a message beyond its end gets no place line.
        if (m < checked.Places.size()) {
            if (const std::string place = PlaceLine(checked.Places[m]); !place.empty()) {
                block += place;
                block += '\n';
            }
        }
        block += '\n';
    }
    return block;
}

std::string JsonLine(const CheckedFile& checked)
{
    std::string line = "{\"path\":";
    // A name need not be valid UTF-8, but a JSON string must be, so ShownPath goes first. Its
    // backslashes are then escaped again: byte FF is written \\xFF and a JSON reader gets back
    // \xFF.
    AppendJsonString(line, ShownPath(checked.Path));
    line += ",\"loaded\":";
    line += checked.Outcome == CheckOutcome::Loaded ? "true" : "false";
    line += ",\"messages\":[";
    for (std::size_t m = 0; m < checked.Messages.size(); ++m) {
        const CollectedMessage& message = checked.Messages[m];
        if (m > 0)
            line += ',';
        line += "{\"kind\":\"";
        line += KindName(message);
        line += "\",\"text\":";
        AppendJsonString(line, PrintPrompter::Shown(message.Text));
        if (m < checked.Places.size()) {
            const MessagePlace& place = checked.Places[m];
            // Offset 0 is a real place, the first byte, while track 0 means the header and is left
            // out below.
            if (place.Offset >= 0)
                line += ",\"offset\":" + std::to_string(place.Offset);
            if (place.Track > 0)
                line += ",\"track\":" + std::to_string(place.Track);
            if (place.Tick)
                line += ",\"tick\":" + std::to_string(*place.Tick);
            if (!place.Cause.empty()) {
                line += ",\"cause\":";
                AppendJsonString(line, place.Cause);
            }
        }
        line += '}';
    }
    line += ']';
    // The key is missing when the value is unset, which a reader can tell from false.
    if (checked.Repairable)
        line += *checked.Repairable ? ",\"repairable\":true" : ",\"repairable\":false";
    if (checked.Outcome == CheckOutcome::Loaded) {
        line += ",\"format\":" + std::to_string(checked.Format);
        line += ",\"tracks\":" + std::to_string(checked.Tracks);
        line += ",\"division\":";
        AppendJsonString(line, TimeDivisionText(checked.TimeDivision));
        line += ",\"events\":" + std::to_string(checked.Events);
    }
    line += "}\n";
    return line;
}

std::string TextSummary(const CheckCounts& counts)
{
    return checkmsg::Summary(counts.Files, counts.Loaded, counts.Refused, counts.Unreadable) + "\n";
}

std::string JsonSummary(const CheckCounts& counts)
{
    // Unlike the text summary, this writes the unreadable count even when it is 0, so the keys
    // stay the same.
    return "{\"files\":" + std::to_string(counts.Files) + ",\"loaded\":" + std::to_string(counts.Loaded)
        + ",\"refused\":" + std::to_string(counts.Refused) + ",\"unreadable\":" + std::to_string(counts.Unreadable)
        + "}\n";
}
