#include "songdocument.h"

#include "fileio.h"
#include "filesource.h"
#include "reader.h"
#include "writer.h"

OpenResult SongDocument::Open(const QString& path, Prompter& prompter)
{
    path_ = path;
    // Read as the chunks are reached: a load costs what it reads, however large
    // the file or whatever lengths it claims.
    const std::unique_ptr<FileSource> file = FileSource::Open(path_);
    if (!file) {
        ReportReadFailure(prompter);
        return {DocumentFailure::Unreadable};
    }
    std::optional<Song> song = ReadSong(*file, prompter);
    if (!song)
        return {DocumentFailure::Refused};
    song_ = std::move(*song);
    state_ = EditState::Unchanged;
    return {};
}

OpenResult SongDocument::Revert(Prompter& prompter)
{
    DiscardChanges();
    Close();
    return Open(path_, prompter);
}

void SongDocument::DiscardChanges()
{
    state_ = EditState::Reverting;
}

void SongDocument::Close()
{
    song_.Clear();
    state_ = EditState::Unchanged;
}

SaveOutcome SongDocument::Save(Prompter& prompter)
{
    return SaveAs(path_, prompter);
}

SaveOutcome SongDocument::SaveAs(const QString& path, Prompter& prompter)
{
    SaveOutcome outcome;
    bool wrote = false;
    const SaveResult result = SaveSong(song_, prompter, [&](const ByteString& image) {
        wrote = true;
        return ReplaceFileAtomically(path, image, &outcome.WriteError);
    });
    outcome.TracksGivenEndOfTrack = result.TracksGivenEndOfTrack;
    if (!result.Saved) {
        outcome.Failure = wrote ? DocumentFailure::NotWritten : DocumentFailure::NotProcessed;
        return outcome;
    }
    outcome.WriteError.clear();
    path_ = path;
    state_ = EditState::Unchanged;
    return outcome;
}
