// The checks the editing fuzz target makes of one input, shared with the test
// that replays the kept regression inputs. An input is a song file and a script:
// four bytes (little-endian) give the file's length, the file follows, and the
// rest is read as commands with their arguments and the user's answers.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Loads the file into a document, runs every command of the script through the
// routines the window calls (edits, additions, deletions, moves, reordering,
// format conversion, time division, Note Off conversion, undo and redo), and
// checks after each one that the song keeps its limits and order, that undo and
// redo give back exactly the songs before and after each step, and that the
// song saves to an image that reloads to the same events. Empty when all held,
// otherwise what went wrong.
std::string CheckEditScript(std::span<const std::uint8_t> input);
