/*
 * Turns a path into a song and a song back into a file, giving failures as values. Reading fills a
 * separate song, moved to the caller only once it is complete. Repair returns its read error in
 * the result instead of showing it. Saving lets SaveSong build the image and call back to replace
 * the file.
 */
#include "songfile.h"

#include "fileio.h"
#include "filesource.h"
#include "reader.h"
#include "messages.h"
#include "writer.h"

OpenResult ReadSongFile(const FilePath& path, Prompter& prompter, Song& song)
{
    // Read as the chunks are reached: a load costs what it reads, however large
    // the file or whatever lengths it claims.
    const std::unique_ptr<FileSource> file = FileSource::Open(path);
    if (!file) {
        ReportReadFailure(prompter);
        return {DocumentFailure::Unreadable};
    }
    std::optional<Song> read = ReadSong(*file, prompter);
    if (!read)
        return {DocumentFailure::Refused};
    song = std::move(*read);
    return {};
}

RepairOpen RepairSongFile(const FilePath& path)
{
    const std::unique_ptr<FileSource> file = FileSource::Open(path);
    if (!file)
        return {{std::nullopt, {}, std::string(smfmsg::GeneralReadError)}, true};
    return {RepairSongSource(*file), false};
}

RepairResult RepairSongSource(FileSource& file)
{
    return RepairSong(file);
}

SaveOutcome WriteSongFile(Song& song, const FilePath& path, Prompter& prompter)
{
    SaveOutcome outcome;
    bool wrote = false;
    // The callback runs only once there is an image, so wrote tells a file that could not be
    // replaced from a song that could not be processed.
    const SaveResult result = SaveSong(song, prompter, [&](const ByteString& image) {
        wrote = true;
        return ReplaceFileAtomically(path, image, &outcome.WriteError);
    });
    outcome.TracksGivenEndOfTrack = result.TracksGivenEndOfTrack;
    if (!result.Saved) {
        outcome.Failure = wrote ? DocumentFailure::NotWritten : DocumentFailure::NotProcessed;
        return outcome;
    }
    outcome.WriteError.clear();
    return outcome;
}
