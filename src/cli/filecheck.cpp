/*
 * Turns one search result into a report record. CheckFile owns the record and passes it by
 * reference to Check, which stops at the first stage that fails: the search, the opening or the
 * strict read. A song that loads adds its figures.
 */
#include "filecheck.h"

#include "checkmessages.h"
#include "regularfile.h"
#include "songfile.h"

#include <new>

namespace {

// Adds a message and an empty place together, as Places holds one entry per message.
void Unreadable(CheckedFile& checked, std::string text)
{
    checked.Outcome = CheckOutcome::Unreadable;
    checked.Messages.push_back({std::move(text), PromptIcon::Critical, PromptButtons::Ok});
    checked.Places.emplace_back();
}

std::string ReadProblemText(const RegularFileOpen& read, bool fromSearch)
{
    // A missing file that came from a search gets its own text; System and None leave the switch
    // for the text built from read.Error.
    switch (read.Problem) {
    case ReadProblem::Missing: return std::string(fromSearch ? checkmsg::Vanished : checkmsg::Missing);
    case ReadProblem::NotRegular: return checkmsg::NotRegular(read.Kind);
    case ReadProblem::TooLarge: return std::string(checkmsg::TooLarge);
    case ReadProblem::DanglingLink: return std::string(checkmsg::DanglingLink);
    case ReadProblem::System:
    case ReadProblem::None: break;
    }
    return checkmsg::Unreadable(read.Error);
}

void Check(const CheckItem& item, bool answerYes, bool judgeRepair, CheckedFile& checked)
{
    if (item.FolderError)
        return Unreadable(checked, checkmsg::FolderUnreadable(item.Error));
    // Read as the chunks are reached, so that a huge file, or one whose lengths
    // claim more than it holds, costs what the check reads of it.
    const RegularFileOpen file = OpenRegularFile(item.Path, item.ListedRegular);
    if (!file.Source)
        return Unreadable(checked, ReadProblemText(file, item.FromSearch));
    CollectingPrompter prompter(answerYes);
    const std::optional<Song> song = ReadSong(*file.Source, prompter, &checked.Places);
    // Taken before the result is looked at, so a refused file keeps its messages too.
    checked.Messages = std::move(prompter.Messages);
    if (!song) {
        checked.Outcome = CheckOutcome::Refused;
        // Stays empty unless asked for, so "not judged" differs from "not repairable".
        if (judgeRepair)
            checked.Repairable = RepairSongSource(*file.Source).Repaired.has_value();
        return;
    }
    checked.Outcome = CheckOutcome::Loaded;
    checked.Format = song->Format;
    checked.Tracks = song->TrackCount();
    checked.TimeDivision = song->TimeDivision;
    for (int t = 1; t <= song->TrackCount(); ++t)
        checked.Events += static_cast<std::int64_t>(song->TrackAt(t).Events.size());
}

} // namespace

CheckedFile CheckFile(const CheckItem& item, bool answerYes, bool judgeRepair) noexcept
{
    CheckedFile checked;
    try {
        checked.Path = item.Path;
        Check(item, answerYes, judgeRepair, checked);
    } catch (const std::bad_alloc&) {
        // Memory may run out halfway, so what was gathered is dropped and the out-of-memory
        // message stands alone with its one place.
        checked.Messages.clear();
        checked.Places.clear();
        checked.Repairable.reset();
        Unreadable(checked, std::string(checkmsg::OutOfMemory));
    }
    return checked;
}
