/*
 * Puts together the messages that vary with an error number, a kind of file or the counts; each
 * function returns a new string and keeps no state.
 */
#include "checkmessages.h"

#include <cstring>

namespace checkmsg {

namespace {

// strerror is not safe beside other threads; the GNU strerror_r is.
std::string ErrorText(int error)
{
    char buffer[256];
    // The GNU form may return a fixed string and leave buffer unused, so the returned pointer is
    // what counts.
    return strerror_r(error, buffer, sizeof buffer);
}

std::string Article(std::string_view word)
{
    // Calling front() on an empty word is undefined, so 'x' takes its place and gives "a ".
    return std::string_view("aeiou").find(word.empty() ? 'x' : word.front()) == std::string_view::npos ? "a " : "an ";
}

} // namespace

std::string NotRegular(std::string_view kind)
{
    return "This is " + Article(kind) + std::string(kind) + ", not a regular file: it was not read.";
}

std::string Unreadable(int error)
{
    return "This file could not be read: " + ErrorText(error) + ".";
}

std::string FolderUnreadable(int error)
{
    return "This folder could not be searched: " + ErrorText(error) + ".";
}

std::string Summary(long long files, long long loaded, long long refused, long long unreadable)
{
    std::string text = std::to_string(files) + " files: " + std::to_string(loaded)
        + " loaded, " + std::to_string(refused) + " refused";
    if (unreadable > 0)
        text += ", " + std::to_string(unreadable) + " unreadable";
    return text;
}

} // namespace checkmsg
