// Folders read and entered by the bytes of their names: QDir and QFileInfo turn
// names into text and back with replacements, so a name that is not UTF-8 would
// be missing from a listing or name another file.
#pragma once

#include "filepath.h"

#include <QByteArray>

#include <optional>
#include <vector>

struct FolderEntries {
    // Names within the folder as the system gives them, hidden ones (starting
    // with '.') left out, sorted as a person reads them: by their shown text,
    // case ignored.
    std::vector<QByteArray> Folders;
    std::vector<QByteArray> Files; // regular files only
};

// The entries of folder; a symbolic link counts as what it points at, and one
// that leads nowhere is left out. Nothing when the folder cannot be read.
std::optional<FolderEntries> ListFolder(const FilePath& folder);

// The process's current folder, or nothing when it is gone.
std::optional<FilePath> CurrentFolder();
// Makes folder the current one; false (and nothing changed) when it cannot be entered.
bool EnterFolder(const FilePath& folder);

// path made absolute against the current folder, with "." and ".." steps and
// repeated '/' taken out by its text alone (links are not followed), as a shell
// does for "cd -L".
FilePath AbsoluteCleanPath(const FilePath& path);
