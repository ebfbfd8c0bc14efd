// The system calls that make a save durable, recorded and failed on demand. The
// test executable links the library with --wrap for each of them, so the
// library's own calls arrive here before they reach the system.
#pragma once

#include <QString>
#include <QStringList>

namespace systemcalls {

// Every call since the last Reset, in order: "fsync file", "fsync folder", "rename".
// Writes ("write", "pwrite") are not recorded, but fail on demand.
QStringList Calls();
// The names the renames since the last Reset took their files from.
QStringList RenamedFrom();
void Reset();
// The next call of that name fails with error instead of reaching the system.
void FailNext(const QString& call, int error);

} // namespace systemcalls
