/*
 * Renders a song to a WAV file in one pass, from loading to the exit status. The song, the track,
 * the start tick, the sound font and the audio engine are settled in turn before the output is
 * opened, so a failure in any of them ends the command with no render begun. The engine then
 * pushes blocks of frames into the sink, which counts them and passes them on to the atomic
 * writer. Begin, the writes, Finish and Commit have to happen in that order.
 */
#include "rendercommand.h"

#include "atomicfile.h"
#include "audiomodule.h"
#include "fileio.h"
#include "playedevents.h"
#include "printprompter.h"
#include "songfile.h"
#include "soundfontsearch.h"
#include "soundmessages.h"
#include "wavformat.h"

#include <QFile>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Streams the frames into the file behind a header whose sizes are filled in
// when the render is over.
class WavFileSink final : public FrameSink {
public:
    explicit WavFileSink(AtomicFileWriter& file) : file_(file) {}

    // Has to run before the first Write: the empty header takes up the space at the start that
    // Finish writes over, so the samples land behind it.
    bool Begin()
    {
        const ByteString header = WavHeader(0);
        return file_.Write(header.data(), header.size());
    }

    bool Write(const std::int16_t* frames, std::size_t frameCount) override
    {
        // The block is counted before it is written, so one that would pass the limit is refused
        // whole and none of its samples reach the file.
        frames_ += static_cast<std::int64_t>(frameCount);
        if (frames_ > MaxWavFrames)
            return false;
        // Samples are written as this machine holds them: little-endian.
        static_assert(std::endian::native == std::endian::little);
        return file_.Write(frames, frameCount * RenderChannels * sizeof(std::int16_t));
    }

    // Writes over the header in place, now with the real frame count. This relies on WavHeader
    // giving the same length for every count; a longer one would run over the first samples.
    bool Finish()
    {
        const ByteString header = WavHeader(frames_);
        return file_.WriteAt(0, header.data(), header.size());
    }

private:
    AtomicFileWriter& file_;
    std::int64_t frames_ = 0;
};

int Fail(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return 1;
}

QString SameFileText(const FilePath& out)
{
    return QStringLiteral("The output %1 is the song itself; give the WAV file another name.").arg(out.Display());
}

QString Format2Text(int tracks)
{
    return QStringLiteral("This song is of format 2, whose tracks are songs of their own: track 1 of %1 is "
                          "rendered (another with --track N).")
        .arg(tracks);
}

QString NothingLeftText(std::int32_t from, std::int32_t end)
{
    return QStringLiteral("Nothing is left to play from tick %1: the song ends at tick %2.").arg(from).arg(end);
}

// The time of the last event of the tracks that sound.
std::int32_t SongEnd(const Song& song, const std::vector<int>& tracks)
{
    // Looks only at each track's last event, which relies on events being kept in time order.
    // Tracks ending at 960 and 1200 give 1200; when all are empty the result is 0.
    std::int32_t end = 0;
    for (const int t : tracks)
        if (!song.TrackAt(t).Events.empty())
            end = std::max(end, song.TrackAt(t).Events.back().Time);
    return end;
}

} // namespace

int RenderToWav(const RenderOptions& options, int (*usageError)(const QString& reason))
{
    // The song would be replaced by its own sound, whatever name or link leads to it.
    if (IsSameFile(options.OutPath, options.SongPath))
        return Fail(SameFileText(options.OutPath));
    PrintPrompter prompter(stdout, options.AnswerYes);
    Song song;
    if (!ReadSongFile(options.SongPath, prompter, song).Opened())
        return 1;
    if (options.Track != 0 && song.Format != 2)
        return usageError(QStringLiteral("--track with --render chooses the track of a format 2 song; the tracks of "
                                         "this format %1 song sound together.")
                              .arg(song.Format));
    if (options.Track > song.TrackCount())
        return usageError(QStringLiteral("the song has no track %1; it has %2.").arg(options.Track).arg(song.TrackCount()));
    const int track = options.Track != 0 ? options.Track : 1;
    if (song.Format == 2 && options.Track == 0 && song.TrackCount() > 1)
        std::fprintf(stdout, "%s\n\n", Format2Text(song.TrackCount()).toLocal8Bit().constData());
    const std::int32_t end = SongEnd(song, PlayedTracks(song, track));
    // A start exactly at the end is refused too: tick 1200 of a song ending at 1200. Tick 0 is let
    // through even when the end is 0, so an empty song still renders.
    if (options.FromTick > 0 && options.FromTick >= end)
        return Fail(NothingLeftText(options.FromTick, end));

    const SoundFontChoice font = FindSoundFont(options.SoundFont);
    if (font.Path.isEmpty())
        return Fail(font.Error);
    QString error;
    AudioEngine* engine = OpenAudioEngine(&error);
    if (!engine)
        return Fail(error);

    AtomicFileWriter file(options.OutPath);
    WavFileSink sink(file);
    if (!file.Open() || !sink.Begin())
        return Fail(file.ErrorText());
    // The song is moved away here; whatever needs it, such as the track checks and the end tick,
    // has to come earlier.
    PlaybackSource source{std::make_shared<const Song>(std::move(song)), track, options.FromTick};
    const AudioResult rendered = engine->Render(source, QFile::encodeName(font.Path).toStdString(), sink, {});
    if (!rendered) {
        // The sink also refuses frames past the size limit, which is no error of the file; with no
        // text from the file, the general message is used.
        if (rendered.Failure == AudioFailure::OutputFailed && !file.ErrorText().isEmpty())
            return Fail(file.ErrorText());
        return Fail(soundmsg::Failure(rendered, font.Path));
    }
    if (!sink.Finish() || !file.Commit())
        return Fail(file.ErrorText());
    return 0;
}
