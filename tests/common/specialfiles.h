// Device nodes and pipes made in a test's own scratch folder, so that the checks
// that refuse them never open, let alone replace, the machine's own /dev entries.
#pragma once

#include <QString>
#include <QStringList>

struct SpecialFile {
    QString Path;    // empty when it could not be made
    QString Failure; // then why not: the reason to skip the test
};

// The kinds MakeSpecialFile makes: character devices with the numbers of the
// system's null, zero and full devices (only root may make them), and a pipe.
QStringList SpecialKinds();

// Makes the special file of that kind in folder, named after the kind.
SpecialFile MakeSpecialFile(const QString& folder, const QString& kind);

// Whether path is still a special file of that kind (a device with its numbers).
bool IsSpecialFile(const QString& path, const QString& kind);
