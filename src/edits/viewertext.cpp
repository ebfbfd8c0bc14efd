/*
 * Turns an event's data bytes into what the viewer displays, as spaced hex pairs or as readable
 * characters, and runs the prompts around the character view. ViewerText and ShowAsciiView both
 * test for empty data first, so the user gets a sentence instead of a blank.
 */
#include "viewertext.h"

#include "editmessages.h"

std::string_view ViewerEventName(const TrackEvent& event)
{
    // Kind is not checked here: a channel event passed in would be named by its channel number.
    if (event.Channel == SystemEvent::Meta)
        return editmsg::MetaEventName;
    if (event.Channel == SystemEvent::SysEx || event.Channel == SystemEvent::SysExEscape)
        return editmsg::SysExEventName;
    return editmsg::UnrecognizedEventName;
}

void ByteToHex(std::int32_t value, std::string& text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    // The cast keeps the low eight bits, so both digit indexes stay within 0..15: 175 gives 10 and
    // 15, "AF".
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
    // Without this return, 0 * 3 - 1 would wrap to a huge unsigned length and reserve would throw.
    if (data.empty())
        return text;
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
            text += ' ';
        } else if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {
            // The character of the byte's code, in the UTF-8 every message is written in.
            text += static_cast<char>(0xC0 | byte >> 6);
            // The low six bits go into the second byte: E9 becomes C3 A9.
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

void ShowAsciiView(Prompter& prompter, const ByteString& data)
{
    ShowAsciiView(prompter, data, AsciiViewText(data));
}

void ShowAsciiView(Prompter& prompter, const ByteString& data, std::string_view text)
{
    // Emptiness is judged by data, not by text.
    if (data.empty()) {
        prompter.Show(editmsg::AsciiNoData, PromptIcon::Information, PromptButtons::Ok);
        return;
    }
    if (prompter.Show(editmsg::AsciiQuestion, PromptIcon::Question, PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    prompter.Show(text, PromptIcon::None, PromptButtons::Ok);
}
