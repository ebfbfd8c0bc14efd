// Runs the real brontavel binary for the command-line tests.
#pragma once

#include "bytestring.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTemporaryDir;

struct Result {
    int Status = -1; // the exit code, -1 after a crash or a hang
    QString Out;
    QString Err;
};

inline const QString BrontavelBinary = QStringLiteral(BRONTAVEL_BIN_DIR "/brontavel");

Result Brontavel(const QStringList& arguments, const QString& program = BrontavelBinary);
// Any program, for wrappers such as setpriv or unshare.
Result Run(const QString& program, const QStringList& arguments);

// Runs program with its standard output sent to outputPath; the exit code (-1
// after a crash) and the peak memory of that process alone, in kilobytes.
struct Peak {
    int Status = -1;
    long Kilobytes = -1;
};
Peak RunForPeakMemory(const QString& program, const QStringList& arguments, const QString& outputPath);

QString Write(const QTemporaryDir& dir, const QString& name, const ByteString& bytes);
QByteArray Read(const QString& path);
