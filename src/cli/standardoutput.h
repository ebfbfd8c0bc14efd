// What the batch commands print to standard output: every write is checked, the
// reason of the first that fails is kept, and the end of a command says when
// anything was lost (a full disk, a closed output).
#pragma once

#include <cstdio>
#include <string_view>

// Writes text to out, and flushes it when asked; false when not all of it went
// out. For standard output the system's reason is kept.
bool PutText(std::FILE* out, std::string_view text, bool flush = false);

// After a command: flushes standard output and, when any of it could not be
// written, says so on standard error and returns 2; otherwise status.
int CheckedExit(int status);
