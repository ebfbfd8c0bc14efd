// The read-only data viewer's texts: the name of a kind-15 event, the hex form
// of its data and the ASCII view behind the label's right click.
#pragma once

#include "prompter.h"
#include "song.h"

#include <cstdint>
#include <string>
#include <string_view>

// "Meta Event", "SysEx Event" or "Unrecognized Event": the viewer's name of a kind-15 event.
std::string_view ViewerEventName(const TrackEvent& event);

// value 0..255 as two uppercase hexadecimal digits.
void ByteToHex(std::int32_t value, std::string& text);
std::string ByteToHex(std::int32_t value);
// Each byte by ByteToHex, one blank between bytes: 3n - 1 characters.
std::string HexForm(const ByteString& data);
// The viewer's text: the hex form, or the no-data sentence for empty data.
std::string ViewerText(std::string_view eventName, const ByteString& data);
// The ASCII view's text: byte 0 becomes a blank, every other byte the character
// of its code (Latin-1), written in UTF-8 as every message is.
std::string AsciiViewText(const ByteString& data);
// The right click on the viewer's label: the no-data note, or the question and the text.
void ShowAsciiView(Prompter& prompter, const ByteString& data);
// The same with the text read from data in another encoding than Latin-1.
void ShowAsciiView(Prompter& prompter, const ByteString& data, std::string_view text);
