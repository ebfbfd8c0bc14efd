// Reading one file of a collection without ever blocking on it: a pipe, a
// device or a socket among the files is recognised and never read.
#pragma once

#include "filesource.h"

#include <QByteArray>

#include <memory>
#include <string_view>

enum class ReadProblem {
    None,
    Missing,    // nothing by that name (any more)
    DanglingLink, // a symbolic link whose target does not exist
    NotRegular, // a folder, a pipe, a device or a socket
    TooLarge,   // larger than any Midi file can be
    System,     // the system refused: Error holds its errno
};

struct RegularFileOpen {
    std::unique_ptr<FileSource> Source; // set when the file is open for reading
    ReadProblem Problem = ReadProblem::None;
    int Error = 0;         // errno for System
    std::string_view Kind; // for NotRegular: "folder", "named pipe", "character device", ...
};

// Opens the file named by the path's bytes for reading as its chunks are
// reached. The path is looked at before it is opened, and only a regular file is
// opened, without blocking; a file swapped for something else in between is
// caught by the open descriptor. listedRegular: the folder's listing has just
// said it is a regular file, which is that look already.
RegularFileOpen OpenRegularFile(const QByteArray& path, bool listedRegular = false);
