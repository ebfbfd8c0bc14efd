// What the meta event dialogs show and what they give back: the text of a text
// event, the numbers of Sequence Number and Set Tempo, the list items and list
// positions of Channel Prefix/Port, Time Signature and Key Signature, and the new
// data bytes built from the values the user chose. Read-backs that cannot be
// stored (an invalid text, a position outside its list) give nothing.
#pragma once

#include "prompter.h"
#include "song.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text Event dialog. One byte is one Latin-1 character, except where a text box
// could not hold the byte unchanged: the pair CR LF is a line break, every other
// byte below 32 (tab excepted) is its Control Pictures sign U+2400 + byte (so byte
// 0 shows as U+2400, a lone CR as U+240D), and byte 127 is U+2421. Reading back
// inverts this, takes every line break (LF, CR LF, U+2028, U+2029) as CR LF and
// gives "?" for a character without a single-byte value, so an untouched text
// gives back exactly the bytes it was made from. The text box must hand over its
// raw text: one that turns no-break spaces into blanks would change byte A0.
std::u16string DataToEditText(const ByteString& data);
ByteString EditTextToData(std::u16string_view text);
// The same rules for a text already read in another encoding, whose control
// characters are the bytes below 32 and 127: the text a box shows, and back.
std::u16string TextToEditText(std::u16string_view text);
std::u16string EditTextToText(std::u16string_view shown);

// Sequence Number dialog (0 .. 65535).
inline constexpr std::int32_t MaxSequenceNumber = 65535;
std::string SequenceNumberText(const ByteString& data);
bool SequenceNumberTextValid(std::string_view text);
std::optional<ByteString> SequenceNumberData(std::string_view text);

// Set Tempo dialog (0 .. 16777215 microseconds per beat).
inline constexpr std::int32_t MaxTempo = 16777215;
std::string TempoText(const ByteString& data);
struct TempoTextCheck {
    bool OkEnabled = false;
    std::string Label;   // "120 BPM", "Invalid" or "Invalid or Out of Range"
};
TempoTextCheck CheckTempoText(std::string_view text);
// "O&k" pressed: true closes the dialog accepted; a tempo of 0 asks first and a No keeps it open.
bool AcceptTempo(Prompter& prompter, std::string_view text);
std::optional<ByteString> TempoData(std::string_view text);

// Channel Prefix/Port dialog: type 32 shows the channel list, type 33 the port list.
std::string_view ChannelPrefixPortCaption(std::uint8_t metaType);
bool ShowsChannelList(std::uint8_t metaType);
std::vector<std::string> ChannelPrefixItems();   // 256 items: "0 (Channel 1)" .. "16 (invalid)" ..
std::vector<std::string> ByteValueItems();       // 256 items "0" .. "255"
int ChannelPrefixPortPosition(const ByteString& data);
std::optional<ByteString> ChannelPrefixPortData(int position);

// Time Signature dialog: numerator, denominator exponent, metronome pulse, 32nd notes per beat.
std::vector<std::string> DenominatorItems();   // 2 to the power 0..255 in the general number format
using TimeSignaturePositions = std::array<int, 4>;
TimeSignaturePositions TimeSignatureDialogPositions(const ByteString& data);
std::optional<ByteString> TimeSignatureData(const TimeSignaturePositions& positions);

// Key Signature dialog: position p of the accidentals list stands for p - 128 accidentals.
std::vector<std::string> AccidentalsItems();   // "128 flats (invalid)" .. "None" .. "127 sharps (invalid)"
std::vector<std::string> KeyModeItems();       // "Major", "Minor", then "Invalid"
struct KeySignaturePositions {
    int Accidentals = 128;
    int Mode = 0;
};
KeySignaturePositions KeySignatureDialogPositions(const ByteString& data);
std::optional<ByteString> KeySignatureData(const KeySignaturePositions& positions);
