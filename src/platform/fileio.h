// The thin layer that touches the disk: a whole file read once, and a file
// replaced atomically so that a failed save leaves the old one as it was.
#pragma once

#include "bytestring.h"
#include "filepath.h"

#include <QString>

#include <optional>

// The largest file that is read: a Standard MIDI File addresses its bytes with
// signed 32-bit positions.
inline constexpr qint64 MaxFileSize = 0x7FFFFFFF;

// The whole file, or nothing when it cannot be opened or read (missing, a folder,
// no permission, a read error, larger than MaxFileSize, a path no system call
// can name). A song is loaded through FileSource instead, which reads only what
// the reader reaches.
std::optional<ByteString> ReadWholeFile(const FilePath& path);

// Writes bytes through AtomicFileWriter: to a temporary file beside path (a
// short hidden ".brontavel-" name), flushes it to the disk, renames it over path
// and flushes the folder; a symbolic link is followed and kept. The old file's mode is kept, and its owner
// and group where this process may set them. A path that exists but is no regular
// file (a folder, a device, a pipe) or is not writable is refused. On failure
// errorText (if given) receives the reason, no temporary file is left, and path
// keeps its old contents, except when only the last flush of the folder failed.
// A path no system call can name (empty, or with a NUL) is refused.
bool ReplaceFileAtomically(const FilePath& path, const ByteString& bytes, QString* errorText = nullptr);

// The same for a name written as characters (a test's scratch file, a fixed
// name): text turns into bytes without loss. A name that came from the system
// stays a FilePath all the way.
inline std::optional<ByteString> ReadWholeFile(const QString& path)
{
    return ReadWholeFile(FilePath::FromText(path));
}
inline bool ReplaceFileAtomically(const QString& path, const ByteString& bytes, QString* errorText = nullptr)
{
    return ReplaceFileAtomically(FilePath::FromText(path), bytes, errorText);
}

// True when both paths name one existing file (the same device and inode),
// whatever the names and links that lead to it.
bool IsSameFile(const FilePath& a, const FilePath& b);

// The first size bytes of the regular file at path (fewer when it is shorter),
// or nothing when it cannot be opened or is no regular file.
std::optional<QByteArray> ReadFileStart(const FilePath& path, qsizetype size);

// The folder holding the running program.
QString ProgramFolder();
