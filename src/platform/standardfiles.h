// The three standard files of the process at its start.
#pragma once

// Gives each of standard input, output and error that is closed a file that
// cannot be written (the null device, read-only). A closed descriptor 0, 1 or 2
// would otherwise be the next file the program opens, a song or a save's
// temporary file, and what it prints would land in that file; so a write to a
// closed output fails, and the program can say so.
void OccupyStandardFiles();
