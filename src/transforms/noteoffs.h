// The Note Off converter: every Note Off of the song to a Note Off* (a Note On
// with velocity 0) or back, in all current tracks at once.
#pragma once

#include "prompter.h"
#include "song.h"

#include <string_view>

enum class NoteOffDirection { ToNoteOffStar, ToNoteOff };

// The question the converter asks before converting.
std::string_view NoteOffQuestion(NoteOffDirection direction);

// Asks that question (question icon, Yes/No); true on Yes.
bool ConfirmNoteOffConversion(Prompter& prompter, NoteOffDirection direction);

// To Note Off*: kind 8 becomes kind 9 with velocity 0 (the velocities are lost).
// To Note Off: kind 9 with velocity 0 becomes kind 8, velocity 0.
// Returns the number of events converted; the song counts as edited even when it
// is 0.
int ConvertNoteOffs(Song& song, NoteOffDirection direction);
