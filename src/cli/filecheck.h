// One file of a collection checked on its own: read without blocking, given to
// the strict reader, and its outcome kept for the report.
#pragma once

#include "collectingprompter.h"
#include "reader.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class CheckOutcome { Loaded, Refused, Unreadable };

// What the search found: a file to read, or a folder that could not be searched.
struct CheckItem {
    QByteArray Path;          // the system's bytes
    bool FromSearch = false;  // found in a folder, not named on the command line
    bool FolderError = false; // a folder that could not be searched
    int Error = 0;            // then its errno
    bool ListedRegular = false; // the folder's listing said it is a regular file
};

struct CheckedFile {
    QByteArray Path;
    CheckOutcome Outcome = CheckOutcome::Unreadable;
    std::vector<CollectedMessage> Messages;
    std::vector<MessagePlace> Places; // one per message
    // Of a refused file, when asked: whether the repairing reader makes a song of it.
    std::optional<bool> Repairable;
    // Of a loaded song:
    int Format = 0;
    int Tracks = 0;
    std::int32_t TimeDivision = 0;
    std::int64_t Events = 0;
};

// Never throws: a file that cannot be checked is unreadable, with the reason.
// With judgeRepair, a refused file is given to the repairing reader too.
CheckedFile CheckFile(const CheckItem& item, bool answerYes, bool judgeRepair = false) noexcept;
