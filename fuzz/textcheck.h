// The checks of the text form, shared by the fuzz target of the assembler and
// the tests that replay them over real songs.
#pragma once

#include <string>
#include <string_view>

class Song;

// The song as read from a file: its dump holds printable ASCII and line breaks
// only, assembles to the same song field for field and dumps again the same;
// both save to the same bytes (the writer's questions answered Yes, then No);
// the diff finds no difference between the song, the assembled one and the
// song saved and read back. Empty when all that holds, else what failed.
std::string CheckTextRoundTrip(const Song& song);

// Arbitrary text through the assembler: what it accepts dumps to a text that
// assembles to the same song and dumps the same, and that song saves to an
// image that reads back to it (see CheckSavedSong). A fault must name a line
// and a column within the text. Input that begins with "MThd" is read as a
// file instead, with both answers, and each song that loads gets
// CheckTextRoundTrip.
std::string CheckAssembleInput(std::string_view input);
