// A file written piece by piece that replaces its target only when complete:
// for outputs too large to build in memory first, such as a render.
#pragma once

#include "filepath.h"

#include <QSaveFile>
#include <QString>

class AtomicFileWriter {
public:
    // QSaveFile names files by text, so a path whose bytes text cannot carry
    // (not UTF-8) is refused by Open rather than written under another name.
    explicit AtomicFileWriter(const FilePath& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Refuses a target that exists but is no regular file, as the saves do.
    bool Open();
    bool Write(const void* data, qint64 size);
    // Writes over bytes written before, for a header whose sizes come last.
    bool WriteAt(qint64 offset, const void* data, qint64 size);
    // Puts the file in place of the target; until then the target is untouched.
    bool Commit();
    QString ErrorText() const { return error_; }

private:
    bool Fail();

    FilePath path_;
    QSaveFile file_;
    QString error_;
    bool failed_ = false;
};
