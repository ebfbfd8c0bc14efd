// Runs the real brontavel binary for the command-line tests, and small file helpers.
#pragma once

#include "bytestring.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct Result {
    int Status = -1;
    QString Out;
    QString Err;
};

Result Brontavel(const QStringList& arguments, const QString& program = BRONTAVEL_BIN_DIR "/brontavel");

// Writes bytes to name in dir; the path, or empty on failure.
QString Write(const QTemporaryDir& dir, const QString& name, const ByteString& bytes);

// The file's contents; empty when it cannot be read.
QByteArray Read(const QString& path);
