#include "songplayer.h"

#include "audiomodule.h"
#include "prompter.h"
#include "soundfontsearch.h"
#include "soundmessages.h"

#include <QFile>
#include <QMetaObject>

#include <chrono>
#include <vector>

PlayerSetup SongPlayer::DevicePlayer()
{
    const SoundFontChoice font = FindSoundFont({});
    if (font.Path.isEmpty())
        return {nullptr, {}, font.Error};
    QString error;
    AudioEngine* engine = OpenAudioEngine(&error);
    if (!engine)
        return {nullptr, font.Path, error};
    // BRONTAVEL_AUDIO_OUTPUT=null plays at a device's pace to no device: for a
    // machine without sound, such as the one that takes the README's pictures.
    const AudioOutput output = qEnvironmentVariable("BRONTAVEL_AUDIO_OUTPUT") == QLatin1String("null")
                                   ? AudioOutput::Null
                                   : AudioOutput::Device;
    return {engine->CreatePlayer(QFile::encodeName(font.Path).toStdString(), output), font.Path, {}};
}

SongPlayer::SongPlayer(Prompter& prompter, QObject* parent) : QObject(parent), prompter_(prompter) {}

namespace {

// How often closing the window looks whether the player has hung while it
// waits for the sound to fade, the output to close and a sound font to load.
constexpr std::chrono::milliseconds CloseStep{20};

// Players whose output hangs (a sound server that stopped answering): waiting
// for their threads would hold the window's closing for as long as the server
// sleeps, so they are let go and end with the process. Never destroyed, not even
// at exit, where destroying one would wait for it after all.
std::vector<std::unique_ptr<Player>>& LetGo()
{
    static auto* players = new std::vector<std::unique_ptr<Player>>;
    return *players;
}

} // namespace

SongPlayer::~SongPlayer()
{
    if (!player_)
        return;
    player_->SetListener(nullptr);
    player_->Stop();
    while (!player_->WaitIdleFor(CloseStep)) {
        if (player_->Hung()) {
            LetGo().push_back(std::move(player_));
            return;
        }
    }
}

void SongPlayer::Report(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray utf8 = shown.toUtf8();
    prompter_.Show(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), PromptIcon::Exclamation,
                   PromptButtons::Ok);
}

bool SongPlayer::Ready(bool report)
{
    if (player_)
        return true;
    PlayerSetup setup = factory_();
    if (!setup.Instance) {
        if (report)
            Report(setup.Error);
        return false;
    }
    player_ = std::move(setup.Instance);
    soundFont_ = setup.SoundFont;
    // Notices come from the player's threads; the window takes them on its own.
    player_->SetListener([this] { QMetaObject::invokeMethod(this, &SongPlayer::TakeNotice, Qt::QueuedConnection); });
    return true;
}

void SongPlayer::Preload()
{
    if (Ready(false))
        player_->Preload();
}

void SongPlayer::Play(std::shared_ptr<const Song> copy, int shownTrack, std::int32_t fromTick)
{
    if (!Ready(true))
        return;
    playing_ = true;
    player_->Play({std::move(copy), shownTrack, fromTick});
}

void SongPlayer::Stop()
{
    const bool was = playing_;
    playing_ = false;
    if (player_)
        player_->Stop();
    if (was) {
        shownTick_ = -1;
        emit PlayedTickChanged(-1);
    }
}

void SongPlayer::TakeNotice()
{
    if (!player_)
        return;
    const PlayerStatus status = player_->Status();
    if (status.State == PlayerState::Failed) {
        player_->Acknowledge();
        Stop();
        Report(soundmsg::Failure(status.Failure, soundFont_));
        return;
    }
    if (status.State == PlayerState::Idle) {
        // The song has ended (a Stop has said so already).
        if (playing_)
            Stop();
        return;
    }
    if (playing_ && status.PlayedTick >= 0 && status.PlayedTick != shownTick_) {
        shownTick_ = status.PlayedTick;
        emit PlayedTickChanged(status.PlayedTick);
    }
}
