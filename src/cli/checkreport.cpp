#include "checkreport.h"

#include "checkmessages.h"
#include "headertext.h"
#include "printprompter.h"

namespace {

// The length of the valid UTF-8 sequence at text[i], or 0 when there is none:
// overlong forms, surrogates and code points past U+10FFFF are not valid.
std::size_t SequenceLength(const QByteArray& text, qsizetype i)
{
    const auto at = [&](qsizetype k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0; };
    const auto continues = [](unsigned char b, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return b >= low && b <= high;
    };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return continues(at(1)) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF)
        return continues(at(1), lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) && continues(at(2)) ? 3 : 0;
    if (lead >= 0xF0 && lead <= 0xF4)
        return continues(at(1), lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) && continues(at(2))
                && continues(at(3))
            ? 4
            : 0;
    return 0;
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
    if (message.Icon == PromptIcon::Critical)
        return "error";
    if (message.Buttons == PromptButtons::YesNo)
        return "warning";
    return "note";
}

std::string WithoutCarriageReturns(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return out;
}

} // namespace

void CheckCounts::Add(CheckOutcome outcome)
{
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
        const std::size_t length = SequenceLength(path, i);
        const auto b = static_cast<unsigned char>(path[i]);
        // C1 controls, U+0080 to U+009F, act on some terminals as escapes do.
        const bool control = length == 1 ? b < 0x20 || b == 0x7F
                                         : length == 2 && b == 0xC2 && static_cast<unsigned char>(path[i + 1]) < 0xA0;
        if (length == 0 || control) {
            for (std::size_t k = 0; k < std::max<std::size_t>(length, 1); ++k)
                AppendHexEscape(out, static_cast<unsigned char>(path[i + static_cast<qsizetype>(k)]));
            i += static_cast<qsizetype>(std::max<std::size_t>(length, 1));
            continue;
        }
        if (b == '\\')
            out += '\\';
        out.append(path.constData() + i, length);
        i += static_cast<qsizetype>(length);
    }
    return out;
}

std::string TextBlock(const CheckedFile& checked)
{
    std::string block = ShownPath(checked.Path);
    block += '\n';
    for (const CollectedMessage& message : checked.Messages)
        block += PrintPrompter::Block(message.Text);
    return block;
}

std::string JsonLine(const CheckedFile& checked)
{
    std::string line = "{\"path\":";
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
        AppendJsonString(line, WithoutCarriageReturns(message.Text));
        if (m < checked.Places.size()) {
            const MessagePlace& place = checked.Places[m];
            if (place.Offset >= 0)
                line += ",\"offset\":" + std::to_string(place.Offset);
            if (place.Track > 0)
                line += ",\"track\":" + std::to_string(place.Track);
            if (place.Tick)
                line += ",\"tick\":" + std::to_string(*place.Tick);
        }
        line += '}';
    }
    line += ']';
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
    return "{\"files\":" + std::to_string(counts.Files) + ",\"loaded\":" + std::to_string(counts.Loaded)
        + ",\"refused\":" + std::to_string(counts.Refused) + ",\"unreadable\":" + std::to_string(counts.Unreadable)
        + "}\n";
}
