// A scratch file named by bytes that need not be UTF-8. QTemporaryDir removes
// its files by their decoded names and would leave such a file (and so its
// folder) behind, so this removes it (or the empty folder made there) by its
// bytes when it goes.
#pragma once

#include "bytestring.h"

#include <QByteArray>
#include <QString>

class NativeFile {
public:
    // name inside folder, both as bytes.
    NativeFile(const QByteArray& folder, const QByteArray& name);
    ~NativeFile();
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;

    bool Write(const ByteString& bytes) const;
    // The contents, or "<missing>" when the file cannot be read.
    QByteArray Read() const;

    const QByteArray Path;
};
