// The text form of a song: a header line, then per track a "Track N" line and
// one line per event, which loses nothing the song holds (see the README for
// the grammar). Every byte of the file that is not printable ASCII is written
// as an escape or in hex, so a dump never carries a control byte.
#pragma once

#include "song.h"

#include <cstdint>
#include <functional>
#include <string>

namespace textform {

// "Header format=F tracks=N division=D", D a number of ticks per beat or smpte:FPS,TICKS.
void AppendHeaderLine(std::string& out, const Song& song);
// The line of one event, without its line break.
void AppendEventLine(std::string& out, const Song& song, const TrackEvent& event);
std::string EventLineText(const Song& song, const TrackEvent& event);

// The bytes of data as a quoted text with \", \\ and \xNN escapes, or as hex
// pairs separated by blanks.
void AppendQuoted(std::string& out, const ByteString& data);
void AppendHex(std::string& out, const std::uint8_t* data, std::size_t size);

// The whole dump, handed to emit in pieces of about 64 KB (each ends with a
// line break); false as soon as emit returns false.
bool DumpSong(const Song& song, const std::function<bool(const std::string&)>& emit);
std::string DumpText(const Song& song);

} // namespace textform
