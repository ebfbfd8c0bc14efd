// Decides between the editor window and a batch command.
#include "commandline.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (IsBatchCommand(argc, argv))
        return RunBatchCommand(argc, argv);
    std::fprintf(stderr, "brontavel: the editor window is not built yet; use --check, --list or --write.\n");
    return 1;
}
