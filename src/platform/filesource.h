// A song file opened for reading: the reader takes its bytes where it reaches
// them, so that a load holds only what it has read, not the whole file.
#pragma once

#include "bytesource.h"
#include "filepath.h"

#include <QString>

#include <memory>
#include <span>

class FileSource final : public ByteSource {
public:
    // The regular file at path, or nothing when it cannot be opened: missing, a
    // folder, a pipe or a device, no permission, larger than MaxFileSize, a path
    // no system call can name.
    static std::unique_ptr<FileSource> Open(const FilePath& path);
    // The same for a name written as characters (a test's scratch file).
    static std::unique_ptr<FileSource> Open(const QString& path) { return Open(FilePath::FromText(path)); }
    // Takes over fd, open for reading on a regular file of that size.
    static std::unique_ptr<FileSource> FromDescriptor(int fd, std::size_t size)
    {
        return std::unique_ptr<FileSource>(new FileSource(fd, size));
    }

    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::size_t Size() const override { return size_; }
    std::size_t ReadAt(std::size_t offset, std::span<std::uint8_t> out) const override;

private:
    FileSource(int fd, std::size_t size) : fd_(fd), size_(size) {}

    int fd_;
    std::size_t size_;
};
