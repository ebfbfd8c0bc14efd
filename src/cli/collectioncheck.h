// --check of many files and folders at once: a block of text or a JSON line per
// file, in a stable order, checked on several threads.
#pragma once

#include "filepath.h"

#include <QByteArray>

#include <cstdio>
#include <vector>

struct CollectionRequest {
    std::vector<FilePath> Paths; // as given: files, and folders to search
    bool AnswerYes = false;
    bool Json = false;
    int Jobs = 1;
};

// Prints the report to out; returns 0 when every file loaded, 1 when any was
// refused or unreadable, 2 when no file was found.
int RunCollectionCheck(const CollectionRequest& request, std::FILE* out);

// The number of cores this process may run on.
int DefaultJobs();

// True when path names a folder (following links), which a check searches.
bool IsFolder(const QByteArray& path);
