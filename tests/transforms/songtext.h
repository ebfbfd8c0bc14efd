// Fixtures for the transform tests: songs read from hex track bodies, and tracks
// written back as short hex lines so expected results read like file bytes.
#pragma once

#include "song.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <string_view>

// A message constant as a QString, one byte one character.
QString S(std::string_view text);

// The song the reader makes of these track bodies (hex), every warning accepted.
Song SongOf(int format, int division, std::initializer_list<const char*> trackBodies);

// "time status data" per event, for example "0 92 3C 40", "100 FF 2F" (End Of
// Track) or "0 FF 20 02" (Channel Prefix 2), joined by ", ".
QString TrackText(const Song& song, int t);

// TrackText of every current track.
QStringList SongText(const Song& song);

// A song built directly, for sizes the reader would take long to build from bytes:
// one track per entry of times, each event a Note On on channel 0.
Song NotesSong(int format, int division, std::initializer_list<std::initializer_list<int>> tracks);

// Appends a meta event (new record) to track t of the current slot.
void AppendMeta(Song& song, int t, std::int32_t time, std::uint8_t type, ByteString data = {});
