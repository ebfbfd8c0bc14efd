// Runs the real brontavel binary for the command-line tests.
#pragma once

#include "bytestring.h"

#include <QByteArray>
#include <QList>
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
// The binary with arguments given as argv's bytes, for names that are not UTF-8
// (QProcess would encode a QString argument as UTF-8).
Result BrontavelWithBytes(const QList<QByteArray>& arguments);
// Any program, for wrappers such as setpriv or unshare.
Result Run(const QString& program, const QStringList& arguments);

bool IsRoot();
void SetMode(const QString& path, unsigned mode);
// As root every permission is granted, so the command then runs as nobody.
Result BrontavelUnprivileged(const QStringList& arguments, const QString& program = BrontavelBinary);
// Whether nobody can run program on song at all (the binary or the test folder
// may sit where only root reaches); always true for a normal user.
bool UnprivilegedCanLoad(const QString& song, const QString& program = BrontavelBinary);

// Runs program with its standard output sent to outputPath; the exit code (-1
// after a crash) and the peak memory of that process alone, in kilobytes.
struct Peak {
    int Status = -1;
    long Kilobytes = -1;
};
Peak RunForPeakMemory(const QString& program, const QStringList& arguments, const QString& outputPath);

QString Write(const QTemporaryDir& dir, const QString& name, const ByteString& bytes);
QByteArray Read(const QString& path);
