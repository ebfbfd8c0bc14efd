// The batch commands of the brontavel binary: --check, --list and --write work
// without a display.
#pragma once

// True when the arguments ask for a batch command (or --help / --version)
// rather than the editor window, or hold an option that is not one of Qt's own
// window options, which the batch command line then refuses as a usage error.
bool IsBatchCommand(int argc, char** argv);

// Runs the batch command; returns the exit status (0 done, 1 refused, 2 usage).
int RunBatchCommand(int argc, char** argv);
