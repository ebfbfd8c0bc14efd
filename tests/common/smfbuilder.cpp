/*
 * Assembles MIDI files in memory from small pieces and converts bytes to and from hex text for
 * test tables. Song0 puts a header chunk before the tracks and wraps each body with Chunk, while
 * smf does the joining underneath. Numbers are written high byte first.
 */
#include "smfbuilder.h"

#include <cstdlib>
#include <cstring>

Piece::Piece(std::initializer_list<int> bytes)
{
    for (int b : bytes)
        Bytes.push_back(static_cast<std::uint8_t>(b));
}

ByteString u16(std::uint32_t v)
{
    // The casts keep the low eight bits: 480 is 0x01E0 and gives 01 E0, and -1 passed as a
    // division gives FF FF.
    return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

ByteString u32(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v)};
}

ByteString smf(std::initializer_list<Piece> pieces)
{
    ByteString out;
    for (const Piece& piece : pieces)
        out.insert(out.end(), piece.Bytes.begin(), piece.Bytes.end());
    return out;
}

ByteString Chunk(const char* tag, const ByteString& body)
{
    // The length counts the body alone, so a body of 4 bytes gets 00 00 00 04 after its tag.
    return smf({tag, u32(static_cast<std::uint32_t>(body.size())), body});
}

ByteString Song0(int format, int division, std::span<const ByteString> trackBodies)
{
    // The 6 is the size of the three two-byte fields that follow.
    ByteString out = smf({"MThd", u32(6), u16(format), u16(static_cast<std::uint32_t>(trackBodies.size())), u16(division)});
    for (const ByteString& body : trackBodies) {
        const ByteString chunk = Chunk("MTrk", body);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

ByteString Song0(int format, int division, std::initializer_list<ByteString> trackBodies)
{
    return Song0(format, division, std::span<const ByteString>(trackBodies.begin(), trackBodies.size()));
}

ByteString Hex(const char* text)
{
    ByteString out;
    const char* p = text;
    while (*p) {
        while (*p == ' ')
            ++p;
        // Without this, trailing spaces would add a zero byte, since strtol finds no digits there.
        if (!*p)
            break;
        char* end = nullptr;
        // Parsing runs to the next non-hex character, so bytes need a space between them: "903C"
        // is one number and keeps only 3C.
        const long value = std::strtol(p, &end, 16);
        out.push_back(static_cast<std::uint8_t>(value));
        p = end;
    }
    return out;
}

QByteArray ToQByteArray(const ByteString& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QString HexText(const ByteString& bytes)
{
    return QString::fromLatin1(ToQByteArray(bytes).toHex(' ')).toUpper();
}

ByteString H(const QString& hex)
{
    return Hex(hex.toLatin1().constData());
}

QString Shown(const std::optional<ByteString>& data)
{
    // Data that is present but empty shows as an empty string, not as "nothing".
    return data ? HexText(*data) : QStringLiteral("nothing");
}

ByteString AllBytes()
{
    ByteString all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    return all;
}
