#include "atomicfile.h"

#include <QFileInfo>

AtomicFileWriter::AtomicFileWriter(const FilePath& path) : path_(path), file_(path.Display()) {}

AtomicFileWriter::~AtomicFileWriter()
{
    if (file_.isOpen())
        file_.cancelWriting();
}

bool AtomicFileWriter::Fail()
{
    if (error_.isEmpty())
        error_ = file_.errorString();
    failed_ = true;
    if (file_.isOpen())
        file_.cancelWriting();
    return false;
}

bool AtomicFileWriter::Open()
{
    if (!path_.IsUsable() || FilePath::FromText(path_.Display()) != path_) {
        error_ = QStringLiteral("Not a file name: %1").arg(path_.Display());
        failed_ = true;
        return false;
    }
    const QFileInfo target(path_.Display());
    if (target.exists() && !target.isFile()) {
        error_ = QStringLiteral("Not a regular file: %1").arg(path_.Display());
        failed_ = true;
        return false;
    }
    // Unbuffered, so that a full disk shows at the write that fails.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Fail();
    return true;
}

bool AtomicFileWriter::Write(const void* data, qint64 size)
{
    if (failed_ || !file_.isOpen())
        return false;
    if (file_.write(static_cast<const char*>(data), size) != size)
        return Fail();
    return true;
}

bool AtomicFileWriter::WriteAt(qint64 offset, const void* data, qint64 size)
{
    if (failed_ || !file_.isOpen())
        return false;
    const qint64 end = file_.pos();
    if (!file_.seek(offset) || file_.write(static_cast<const char*>(data), size) != size || !file_.seek(end))
        return Fail();
    return true;
}

bool AtomicFileWriter::Commit()
{
    if (failed_ || !file_.isOpen())
        return false;
    if (!file_.flush() || file_.error() != QFileDevice::NoError)
        return Fail();
    if (!file_.commit()) {
        error_ = file_.errorString();
        failed_ = true;
        return false;
    }
    return true;
}
