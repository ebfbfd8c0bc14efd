/*
 * Converts between the data bytes of meta events and what their dialogs show. One direction builds
 * text or list positions from the bytes, the other builds new bytes from what the user left there.
 * Showing is lenient, with missing bytes read as 0; reading back is strict and gives nothing for
 * numbers out of range or positions outside 0..255, while free text always gives bytes. No state
 * is kept between calls, and storing the result is left to the caller.
 */
#include "metaedit.h"

#include "editmessages.h"
#include "eventtypes.h"
#include "numbers.h"

#include <cmath>

namespace {

constexpr char16_t ControlPictures = 0x2400;
constexpr char16_t DeletePicture = 0x2421;
constexpr char16_t LineSeparator = 0x2028;
constexpr char16_t ParagraphSeparator = 0x2029;

// Byte i of data, 0 past its end: the dialogs normally get data of the right length.
std::uint8_t ByteAt(const ByteString& data, std::size_t i) { return i < data.size() ? data[i] : 0; }

bool IsListPosition(int position) { return position >= 0 && position <= 255; }

std::optional<std::int32_t> ValueOf(std::string_view text, std::int32_t maximum)
{
    // The limits go in as maximum, then minimum, and 0 means valid; only such a text is parsed.
    if (ValidateNumber(text, maximum, 0) != 0)
        return std::nullopt;
    return ParseValidNumber(text);
}

}  // namespace

std::u16string TextToEditText(std::u16string_view text)
{
    std::u16string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // This test must precede the one for control characters, which would turn the CR into a
        // sign. Bytes 0D 0A 0A become a line break and U+240A, and read back as 0D 0A 0A.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            shown += u'\n';
            ++i;
        } else if (c == u'\t') {
            shown += u'\t';
        } else if (c < 32) {
            shown += static_cast<char16_t>(ControlPictures + c);
        } else if (c == 127) {
            shown += DeletePicture;
        } else {
            shown += c;
        }
    }
    return shown;
}

std::u16string EditTextToText(std::u16string_view shown)
{
    std::u16string text;
    text.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const char16_t c = shown[i];
        if (c == u'\n' || c == LineSeparator || c == ParagraphSeparator) {
            text += u"\r\n";
        } else if (c == u'\r') {
            text += u'\r';
            // A raw CR LF is one break; without the skip the LF would come round again and add a
            // CR LF of its own.
            if (i + 1 < shown.size() && shown[i + 1] == u'\n') {
                text += u'\n';
                ++i;
            }
        } else if (c >= ControlPictures && c < ControlPictures + 32) {
            text += static_cast<char16_t>(c - ControlPictures);
        } else if (c == DeletePicture) {
            text += u'\x7F';
        } else {
            text += c;
        }
    }
    return text;
}

std::u16string DataToEditText(const ByteString& data)
{
    return TextToEditText(std::u16string(data.begin(), data.end()));
}

ByteString EditTextToData(std::u16string_view shown)
{
    // The signs become control characters first; left as they are, they lie above FF and would end
    // as question marks.
    const std::u16string text = EditTextToText(shown);
    ByteString data;
    data.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c <= 0xFF) {
            data.push_back(static_cast<std::uint8_t>(c));
        } else {
            // One "?" per character, so a surrogate pair counts once.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
                ++i;
            data.push_back('?');
        }
    }
    return data;
}

std::string SequenceNumberText(const ByteString& data)
{
    // The high byte comes first: 01 02 gives 1 * 256 + 2 = 258. A lone byte counts as the high
    // one.
    return NumberToText(ByteAt(data, 0) * 256 + ByteAt(data, 1));
}

bool SequenceNumberTextValid(std::string_view text)
{
    return ValidateNumber(text, MaxSequenceNumber, 0) == 0;
}

std::optional<ByteString> SequenceNumberData(std::string_view text)
{
    const auto value = ValueOf(text, MaxSequenceNumber);
    if (!value)
        return std::nullopt;
    return NumberToBytes(*value, 2);
}

std::string TempoText(const ByteString& data)
{
    // Bytes 07 A1 20 give 458752 + 41216 + 32 = 500000.
    return NumberToText(ByteAt(data, 0) * 65536 + ByteAt(data, 1) * 256 + ByteAt(data, 2));
}

TempoTextCheck CheckTempoText(std::string_view text)
{
    const auto value = ValueOf(text, MaxTempo);
    if (!value)
        return {false, std::string(editmsg::TempoInvalidOrOutOfRange)};
    // Zero can be stored, so OK stays enabled, but it must leave before the division below.
    // AcceptTempo asks about it later.
    if (*value == 0)
        return {true, std::string(editmsg::TempoInvalid)};
    // A minute has 60000000 microseconds, so 500000 per beat gives 120.
    std::string label = GeneralNumberText(60000000.0 / static_cast<double>(*value));
    label += " BPM";
    return {true, std::move(label)};
}

bool AcceptTempo(Prompter& prompter, std::string_view text)
{
    const auto value = ValueOf(text, MaxTempo);
    if (!value)
        return false;
    return *value != 0 || ConfirmWarning(prompter, editmsg::ZeroTempoWarning);
}

std::optional<ByteString> TempoData(std::string_view text)
{
    const auto value = ValueOf(text, MaxTempo);
    if (!value)
        return std::nullopt;
    return NumberToBytes(*value, 3);
}

std::string_view ChannelPrefixPortCaption(std::uint8_t metaType)
{
    return ShowsChannelList(metaType) ? editmsg::ChannelPrefixCaption : editmsg::PortCaption;
}

bool ShowsChannelList(std::uint8_t metaType)
{
    return metaType == MetaType::ChannelPrefix;
}

std::vector<std::string> ChannelPrefixItems()
{
    std::vector<std::string> items(256);
    for (int v = 0; v < 256; ++v) {
        std::string& item = items[static_cast<std::size_t>(v)];
        AppendNumber(item, v);
        // The list position is the byte itself, so the entries past 15 are needed although no
        // channel has them: without them a stored 16 or more would have no line to select.
        if (v < 16) {
            item += " (Channel ";
            AppendNumber(item, v + 1);
            item += ')';
        } else {
            item += " (invalid)";
        }
    }
    return items;
}

std::vector<std::string> ByteValueItems()
{
    std::vector<std::string> items(256);
    for (int v = 0; v < 256; ++v)
        AppendNumber(items[static_cast<std::size_t>(v)], v);
    return items;
}

int ChannelPrefixPortPosition(const ByteString& data)
{
    return ByteAt(data, 0);
}

std::optional<ByteString> ChannelPrefixPortData(int position)
{
    // Without this check the cast would wrap: 256 would be stored as 0 and -1 as 255.
    if (!IsListPosition(position))
        return std::nullopt;
    return ByteString{static_cast<std::uint8_t>(position)};
}

std::vector<std::string> DenominatorItems()
{
    std::vector<std::string> items(256);
    for (int v = 0; v < 256; ++v)
        items[static_cast<std::size_t>(v)] = GeneralNumberText(std::ldexp(1.0, v));
    return items;
}

TimeSignaturePositions TimeSignatureDialogPositions(const ByteString& data)
{
    return {ByteAt(data, 0), ByteAt(data, 1), ByteAt(data, 2), ByteAt(data, 3)};
}

std::optional<ByteString> TimeSignatureData(const TimeSignaturePositions& positions)
{
    ByteString data;
    data.reserve(positions.size());
    for (int position : positions) {
        // One bad position drops the whole result, so a partly built signature is not handed out.
        if (!IsListPosition(position))
            return std::nullopt;
        data.push_back(static_cast<std::uint8_t>(position));
    }
    return data;
}

std::vector<std::string> AccidentalsItems()
{
    std::vector<std::string> items(256);
    for (int p = 0; p < 256; ++p) {
        // Position 125 stands for -3, three flats, and 136 for 8 sharps, beyond the seven a key
        // signature can have and so marked invalid.
        const int sf = p - 128;
        std::string& item = items[static_cast<std::size_t>(p)];
        if (sf == 0) {
            item = "None";
            continue;
        }
        AppendNumber(item, sf < 0 ? -sf : sf);
        item += sf < 0 ? " flats" : " sharps";
        if (sf < -7 || sf > 7)
            item += " (invalid)";
    }
    return items;
}

std::vector<std::string> KeyModeItems()
{
    std::vector<std::string> items(256, "Invalid");
    items[0] = "Major";
    items[1] = "Minor";
    return items;
}

KeySignaturePositions KeySignatureDialogPositions(const ByteString& data)
{
    // The byte is a signed number in two's complement: -3 is stored as FD, or 253, and (253 + 128)
    // % 256 = 125.
    return {(ByteAt(data, 0) + 128) % 256, ByteAt(data, 1)};
}

std::optional<ByteString> KeySignatureData(const KeySignaturePositions& positions)
{
    if (!IsListPosition(positions.Accidentals) || !IsListPosition(positions.Mode))
        return std::nullopt;
    // Adding 128 again undoes the first shift, as both together make 256: position 125 gives 253,
    // which is FD.
    return ByteString{static_cast<std::uint8_t>((positions.Accidentals + 128) % 256),
                      static_cast<std::uint8_t>(positions.Mode)};
}
