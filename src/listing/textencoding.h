// The encodings the texts of a song are shown and edited in. The bytes stay
// ByteString everywhere below; only here do they become characters, through
// Qt's converters (ICU underneath). Latin-1, one byte one character, is the default.
#pragma once

#include "bytestring.h"
#include "song.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class TextEncoding : std::uint8_t { Latin1, Windows1252, Utf8, ShiftJis, Automatic };

inline constexpr std::array<TextEncoding, 5> TextEncodings = {TextEncoding::Latin1, TextEncoding::Windows1252,
                                                              TextEncoding::Utf8, TextEncoding::ShiftJis,
                                                              TextEncoding::Automatic};

// "Latin-1", "Windows-1252", "UTF-8", "Shift-JIS", "Automatic".
QString EncodingCaption(TextEncoding encoding);
// The command line's names: latin1, windows-1252, utf-8, shift-jis, auto.
std::string_view EncodingOptionName(TextEncoding encoding);
std::optional<TextEncoding> EncodingFromOptionName(std::string_view name);

// The encoding the song's texts are read in: the chosen one, or for Automatic
// UTF-8 when every text (meta types 1 to 7, every track) is valid UTF-8 and one
// is not plain ASCII; else Shift-JIS when every text is valid Shift-JIS and one
// has a double-byte character; else Latin-1.
TextEncoding ResolvedEncoding(const Song& song, TextEncoding chosen);

// Whether bytes are a valid text in the resolved encoding, every byte part of
// a character.
bool IsValidIn(const ByteString& bytes, TextEncoding resolved);

// The characters of bytes in a resolved encoding; a byte that is not part of
// a valid sequence shows as the replacement character U+FFFD.
QString DecodeText(std::string_view bytes, TextEncoding resolved);
inline QString DecodeText(const ByteString& bytes, TextEncoding resolved)
{
    return DecodeText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), resolved);
}

// Whether the characters of bytes in a resolved encoding hold text (letters of
// either case alike with ignoreCase).
bool ShownTextContains(const ByteString& bytes, const QString& text, TextEncoding resolved, bool ignoreCase);

// Turns the text of out from from on, in the resolved encoding, into UTF-8 in place.
void DecodeToUtf8(std::string& out, std::size_t from, TextEncoding resolved);

// The bytes of text in a resolved encoding, or the first character it cannot hold.
struct EncodedText {
    std::optional<ByteString> Bytes;
    QString Refused;
};
EncodedText EncodeText(const QString& text, TextEncoding resolved);
// The refusal of a typed character: The character "X" (U+XXXX) cannot be stored in ENCODING.
std::string UnencodableText(const QString& character, TextEncoding resolved);
// The refusal of an edit of a text whose bytes are not valid in the encoding,
// which storing the edit would lose.
std::string InvalidTextEdit(TextEncoding resolved);
