#include "rendercommand.h"

#include "atomicfile.h"
#include "audiomodule.h"
#include "printprompter.h"
#include "songfile.h"
#include "soundfontsearch.h"
#include "soundmessages.h"
#include "wavformat.h"

#include <QFile>

#include <bit>
#include <cstdio>
#include <memory>

namespace {

// Streams the frames into the file behind a header whose sizes are filled in
// when the render is over.
class WavFileSink final : public FrameSink {
public:
    explicit WavFileSink(AtomicFileWriter& file) : file_(file) {}

    bool Begin()
    {
        const ByteString header = WavHeader(0);
        return file_.Write(header.data(), header.size());
    }

    bool Write(const std::int16_t* frames, std::size_t frameCount) override
    {
        frames_ += static_cast<std::int64_t>(frameCount);
        if (frames_ > MaxWavFrames)
            return false;
        // Samples are written as this machine holds them: little-endian.
        static_assert(std::endian::native == std::endian::little);
        return file_.Write(frames, frameCount * RenderChannels * sizeof(std::int16_t));
    }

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

} // namespace

int RenderToWav(const RenderOptions& options)
{
    PrintPrompter prompter(stdout, options.AnswerYes);
    Song song;
    if (!ReadSongFile(options.SongPath, prompter, song).Opened())
        return 1;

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
    // Format 2 plays the track the window shows first.
    PlaybackSource source{std::make_shared<const Song>(std::move(song)), 1, options.FromTick};
    const AudioResult rendered = engine->Render(source, QFile::encodeName(font.Path).toStdString(), sink, {});
    if (!rendered) {
        if (rendered.Failure == AudioFailure::OutputFailed && !file.ErrorText().isEmpty())
            return Fail(file.ErrorText());
        return Fail(soundmsg::Failure(rendered, font.Path));
    }
    if (!sink.Finish() || !file.Commit())
        return Fail(file.ErrorText());
    return 0;
}
