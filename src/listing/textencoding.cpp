/*
 * Turns the bytes of a song's texts into Qt strings and back, and picks the encoding to read them
 * in. The order matters: ResolvedEncoding settles Automatic by testing the song's texts, and its
 * result goes to the functions that check, decode, search and encode. Those treat an Automatic
 * that still reaches them as Latin-1, so they have an answer for it too. Pure ASCII skips the
 * converters on the reading side. The only state kept between calls is the set of converters
 * DecodeText holds for each thread.
 */
#include "textencoding.h"

#include <QStringDecoder>
#include <QList>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

// Automatic shares the Latin-1 name, which matches the shortcut for both in DecodeText and
// IsValidIn, so encoding and decoding agree on an unresolved value.
const char* ConverterName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Windows1252: return "windows-1252";
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::ShiftJis: return "Shift_JIS";
    case TextEncoding::Latin1:
    case TextEncoding::Automatic: break;
    }
    return "ISO-8859-1";
}

QByteArrayView View(std::string_view bytes)
{
    return QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

bool IsAscii(std::string_view bytes)
{
    // The cast matters where char is signed: 0xE9 would otherwise be negative and pass as ASCII.
    // An empty text counts as ASCII.
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool IsAscii(const ByteString& bytes)
{
    return IsAscii(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Finds the first byte of a double-byte character. The gap between the ranges is deliberate: 0xA1
// to 0xDF are single-byte half-width katakana in Shift-JIS, so 0x83 counts and 0xB1 does not. The
// answer means something only for a text that has passed ValidIn for Shift-JIS, since Latin-1
// letters such as 0xE9 lie in these ranges too.
bool HasShiftJisLeadByte(const ByteString& bytes)
{
    for (const std::uint8_t b : bytes)
        if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))
            return true;
    return false;
}

// Whether the converter reads bytes without a fault. A long text goes through
// in pieces into one buffer, each piece ending before a byte below 0x40, which
// no multi-byte sequence of UTF-8 or Shift-JIS holds: every piece is whole.
bool ValidIn(TextEncoding encoding, const ByteString& bytes)
{
    constexpr std::size_t Piece = 1 << 16;
    std::vector<QChar> buffer;
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = std::min(start + Piece, bytes.size());
        // Moves the cut forward to the next byte below 0x40 or to the end. A text without such a
        // byte becomes one longer piece, and the buffer grows to suit it.
        while (end < bytes.size() && bytes[end] >= 0x40)
            ++end;
        QStringDecoder decoder(ConverterName(encoding), QStringConverter::Flag::Stateless);
        const auto length = static_cast<qsizetype>(end - start);
        // The buffer only grows, so later pieces reuse it. The decoded characters are never read;
        // only the error flag counts.
        buffer.resize(std::max(buffer.size(), static_cast<std::size_t>(decoder.requiredSpace(length))));
        decoder.appendToBuffer(buffer.data(), QByteArrayView(data + start, length));
        if (decoder.hasError())
            return false;
        start = end;
    }
    return true;
}

} // namespace

QString EncodingCaption(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Latin1: return QStringLiteral("Latin-1");
    case TextEncoding::Windows1252: return QStringLiteral("Windows-1252");
    case TextEncoding::Utf8: return QStringLiteral("UTF-8");
    case TextEncoding::ShiftJis: return QStringLiteral("Shift-JIS");
    case TextEncoding::Automatic: return QStringLiteral("Automatic");
    }
    return {};
}

std::string_view EncodingOptionName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Latin1: return "latin1";
    case TextEncoding::Windows1252: return "windows-1252";
    case TextEncoding::Utf8: return "utf-8";
    case TextEncoding::ShiftJis: return "shift-jis";
    case TextEncoding::Automatic: return "auto";
    }
    return {};
}

std::optional<TextEncoding> EncodingFromOptionName(std::string_view name)
{
    // Searches with EncodingOptionName itself, so the two directions cannot disagree. The match is
    // exact: "utf-8" is found, "UTF-8" is not.
    for (const TextEncoding encoding : TextEncodings)
        if (EncodingOptionName(encoding) == name)
            return encoding;
    return std::nullopt;
}

TextEncoding ResolvedEncoding(const Song& song, TextEncoding chosen)
{
    if (chosen != TextEncoding::Automatic)
        return chosen;
    // Both candidates start as possible and are struck out by the first text that is not valid in
    // them. Validity alone proves little, so two more flags record whether the song holds any
    // evidence for them.
    bool utf8 = true;
    bool shiftJis = true;
    bool beyondAscii = false;
    bool doubleByte = false;
    for (int t = 1; t <= song.TrackCount() && (utf8 || shiftJis); ++t) {
        for (const TrackEvent& event : song.TrackAt(t).Events) {
            if (!event.IsMeta())
                continue;
            const DataRecord* record = song.RecordOf(event);
            // ASCII reads the same in every candidate and says nothing about the choice, so it is
            // passed over before the costlier checks.
            if (!record || !IsTextMeta(record->MetaType) || IsAscii(record->Data))
                continue;
            beyondAscii = true;
            if (utf8 && !ValidIn(TextEncoding::Utf8, record->Data))
                utf8 = false;
            if (shiftJis && !ValidIn(TextEncoding::ShiftJis, record->Data))
                shiftJis = false;
            doubleByte = doubleByte || HasShiftJisLeadByte(record->Data);
            // Leaves only the event loop; the condition of the track loop then ends the search as
            // well.
            if (!utf8 && !shiftJis)
                break;
        }
    }
    // UTF-8 is asked first because its multi-byte pattern is strict and other encodings rarely fit
    // it by chance. A song of plain ASCII stays at Latin-1.
    if (utf8 && beyondAscii)
        return TextEncoding::Utf8;
    // Without a double-byte character the high bytes are all single ones, which are just as well
    // Latin-1 letters, so validity is not enough here.
    if (shiftJis && doubleByte)
        return TextEncoding::ShiftJis;
    return TextEncoding::Latin1;
}

bool IsValidIn(const ByteString& bytes, TextEncoding resolved)
{
    // Latin-1 gives each of the 256 byte values a character, so no text can be invalid in it.
    if (resolved == TextEncoding::Latin1 || resolved == TextEncoding::Automatic || IsAscii(bytes))
        return true;
    return ValidIn(resolved, bytes);
}

QString DecodeText(std::string_view bytes, TextEncoding resolved)
{
    // Every encoding here reads ASCII as ASCII, and most lines are nothing else.
    if (resolved == TextEncoding::Latin1 || resolved == TextEncoding::Automatic || IsAscii(bytes))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (resolved == TextEncoding::Utf8)
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // Opening a converter costs more than a line; one of each kind serves every
    // line of its thread (stateless: no line carries anything into the next).
    thread_local std::array<std::optional<QStringDecoder>, TextEncodings.size()> decoders;
    // The array has a place for each encoding, but the returns above leave only Windows-1252 and
    // Shift-JIS to open one.
    std::optional<QStringDecoder>& decoder = decoders[static_cast<std::size_t>(resolved)];
    if (!decoder)
        decoder.emplace(ConverterName(resolved), QStringConverter::Flag::Stateless);
    QString text = decoder->decode(View(bytes));
    // ICU's converters put the control character SUB for a byte they cannot
    // read; where the bytes hold no SUB of their own, it is shown as U+FFFD.
    if (bytes.find('\x1A') == std::string_view::npos)
        text.replace(QChar(0x1A), QChar::ReplacementCharacter);
    return text;
}

// Converts only the tail, so text already in UTF-8 before from is not converted twice. from must
// not lie past the end of out, or substr throws.
void DecodeToUtf8(std::string& out, std::size_t from, TextEncoding resolved)
{
    if (IsAscii(std::string_view(out).substr(from)))
        return;
    // The conversion has to finish before out is cut, because the view passed to DecodeText points
    // into out.
    const QByteArray utf8 = DecodeText(std::string_view(out).substr(from), resolved).toUtf8();
    out.resize(from);
    out.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

bool ShownTextContains(const ByteString& bytes, const QString& text, TextEncoding resolved, bool ignoreCase)
{
    return DecodeText(bytes, resolved).contains(text, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

EncodedText EncodeText(const QString& text, TextEncoding resolved)
{
    EncodedText result;
    QStringEncoder encoder(ConverterName(resolved), QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    // An empty text also comes through here and gives empty Bytes, which differs from no Bytes,
    // the sign of a refusal.
    if (!encoder.hasError()) {
        result.Bytes = ByteString(bytes.begin(), bytes.end());
        return result;
    }
    // The first character (a surrogate pair counts as one) the encoding cannot hold.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, length);
        // A new encoder for each character ties the error to that character alone.
        QStringEncoder single(ConverterName(resolved), QStringConverter::Flag::Stateless);
        const QByteArray encoded = single.encode(one);
        if (single.hasError()) {
            result.Refused = one;
            return result;
        }
        // Steps over the second half of a surrogate pair; the loop's own increment does the rest.
        i += length - 1;
    }
    // Reached when the whole text failed but each character passed alone. Refused still names
    // something, so the caller has a character to show.
    result.Refused = text.left(1);
    return result;
}

std::string UnencodableText(const QString& character, TextEncoding resolved)
{
    QString code;
    // UCS-4 joins a surrogate pair into one code point, so a character beyond U+FFFF gets one
    // code. Shorter codes are padded to four digits: 0xE9 gives U+00E9.
    for (const uint c : character.toUcs4())
        code += QStringLiteral("U+%1").arg(c, 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("The character \"%1\" (%2) cannot be stored in %3.")
        .arg(character, code, EncodingCaption(resolved))
        .toStdString();
}

std::string InvalidTextEdit(TextEncoding resolved)
{
    const QString name = EncodingCaption(resolved);
    return QStringLiteral("This text holds bytes that are not valid %1, which an edit in %1 would lose. "
                          "Choose Latin-1 under Text to edit it byte by byte.")
        .arg(name)
        .toStdString();
}
