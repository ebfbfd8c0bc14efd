// What a whole-song command did to the song.
#pragma once

// Changed: the caller marks the song edited and refreshes what it shows.
// Unchanged: nothing to do (already so, or a question answered No).
// Refused: a message said why; the song is exactly as it was.
enum class TransformOutcome { Changed, Unchanged, Refused };
