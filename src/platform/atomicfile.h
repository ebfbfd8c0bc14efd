// The one way a file is replaced: written under a short hidden name beside the
// target, given the old file's mode, owner and group, flushed to the disk,
// renamed over the target, and the folder flushed. A song save writes its
// image at once; a render streams its frames and fills in its header last.
#pragma once

#include "filepath.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

class AtomicFileWriter {
public:
    // The path is used by its bytes, whatever they are; a symbolic link is
    // followed and kept.
    explicit AtomicFileWriter(FilePath path);
    // Removes the temporary file of a writer that was not committed.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file. Refuses a path no system call can name, a
    // target that exists but is no regular file (a folder, a device, a pipe) and
    // one this process may not write; until Commit the target is untouched.
    bool Open();
    bool Write(const void* data, std::size_t size);
    // Writes over bytes written before, for a header whose sizes come last.
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t size);
    // Puts the file in place of the target. False when a step failed; only a
    // failed flush of the folder leaves the new contents in place.
    bool Commit();
    // The step that failed, the path and the system's own words.
    QString ErrorText() const { return error_; }

private:
    bool Fail(const char* step, const QByteArray& path, int error);
    bool Refuse(const QString& text);
    bool FlushBuffer();
    void Discard();

    FilePath path_;
    QByteArray target_; // the path with its links followed
    QByteArray name_;   // the target's name within its folder
    QByteArray temporary_;
    int folder_ = -1;
    bool flushFolder_ = false;
    int file_ = -1;
    std::vector<char> buffer_;
    QString error_;
    bool failed_ = false;
};
