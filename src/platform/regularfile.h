// Reading one file of a collection without ever blocking on it: a pipe, a
// device or a socket among the files is recognised and never read.
#pragma once

#include "bytestring.h"

#include <QByteArray>

#include <optional>
#include <string_view>

enum class ReadProblem {
    None,
    Missing,    // nothing by that name (any more)
    NotRegular, // a folder, a pipe, a device or a socket
    TooLarge,   // larger than any Midi file can be
    System,     // the system refused: Error holds its errno
};

struct RegularFileRead {
    std::optional<ByteString> Bytes;
    ReadProblem Problem = ReadProblem::None;
    int Error = 0;         // errno for System
    std::string_view Kind; // for NotRegular: "folder", "named pipe", "character device", ...
};

// Reads the whole file named by the path's bytes. The path is looked at before it
// is opened, and only a regular file is opened, without blocking, and read; a
// file swapped for something else in between is caught by the open descriptor.
RegularFileRead ReadRegularFile(const QByteArray& path);
