#include "standardoutput.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// The errno of standard output's first failed write or flush; 0 while none failed.
std::atomic<int> outputError{0};

bool Failed(std::FILE* out)
{
    if (out == stdout) {
        int none = 0;
        outputError.compare_exchange_strong(none, errno != 0 ? errno : EIO);
    }
    return false;
}

} // namespace

bool PutText(std::FILE* out, std::string_view text, bool flush)
{
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size())
        return Failed(out);
    if (flush && std::fflush(out) != 0)
        return Failed(out);
    return true;
}

int CheckedExit(int status)
{
    errno = 0;
    if (std::fflush(stdout) != 0)
        Failed(stdout);
    const int error = outputError.load();
    if (error == 0 && !std::ferror(stdout))
        return status;
    char buffer[256];
    // A write that failed elsewhere, through plain stdio, left no reason.
    const char* reason = error != 0 ? strerror_r(error, buffer, sizeof buffer) : "a write failed";
    std::fprintf(stderr, "brontavel: the output could not be written: %s.\n", reason);
    return 2;
}
