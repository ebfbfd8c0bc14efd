// Tiny MIDI byte strings for fixtures: smf({"MThd", u32(6), u16(1), ...}).
#pragma once

#include "bytestring.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

// One piece of a fixture: literal text (a chunk tag) or raw bytes.
struct Piece {
    ByteString Bytes;
    Piece(const char* text) : Bytes(BytesOf(text)) {}
    Piece(ByteString bytes) : Bytes(std::move(bytes)) {}
    Piece(std::initializer_list<int> bytes);
};

ByteString u16(std::uint32_t v);
ByteString u32(std::uint32_t v);
ByteString smf(std::initializer_list<Piece> pieces);

// A header chunk of length 6 followed by one track chunk per body, lengths filled in.
ByteString Song0(int format, int division, std::initializer_list<ByteString> trackBodies);
ByteString Song0(int format, int division, std::span<const ByteString> trackBodies);
ByteString Chunk(const char* tag, const ByteString& body);

// Bytes from hex text such as "00 90 3C 40".
ByteString Hex(const char* text);
QByteArray ToQByteArray(const ByteString& bytes);
QString HexText(const ByteString& bytes);
// Hex() for a data-table column, and a result as hex text or "nothing".
ByteString H(const QString& hex);
QString Shown(const std::optional<ByteString>& data);
// The 256 byte values in ascending order.
ByteString AllBytes();
