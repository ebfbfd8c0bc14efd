// The window's side of playback: opens the audio module and its player on the
// first play, takes the player's notices on the window's thread, shows what
// went wrong in one message box, and tells the window which tick sounds.
#pragma once

#include "audioengine.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class Prompter;

// A player ready to play, or why there is none.
struct PlayerSetup {
    std::unique_ptr<Player> Instance;
    QString SoundFont; // for the messages
    QString Error;     // the message when there is no player
};

class SongPlayer final : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<PlayerSetup()>;

    SongPlayer(Prompter& prompter, QObject* parent = nullptr);
    ~SongPlayer() override;

    // The real one plays through the audio device; tests put an offline driver in its place.
    static PlayerSetup DevicePlayer();
    void SetFactory(Factory factory) { factory_ = std::move(factory); }

    // Opens the player and loads its sound font in the background, once a song
    // is open; says nothing when that fails (the first play will).
    void Preload();
    // Plays the copy from the tick on; returns at once.
    void Play(std::shared_ptr<const Song> copy, int shownTrack, std::int32_t fromTick);
    // Fades the sound out and stops.
    void Stop();
    bool IsPlaying() const { return playing_; }

signals:
    // The tick that sounds now; -1 once playback has stopped.
    void PlayedTickChanged(qint64 tick);

private:
    // The player, made on first use; false (and the reason shown when report is
    // true) when there is none.
    bool Ready(bool report);
    void TakeNotice();
    void Report(const QString& text);

    Prompter& prompter_;
    Factory factory_ = &SongPlayer::DevicePlayer;
    std::unique_ptr<Player> player_;
    QString soundFont_;
    bool playing_ = false;
    qint64 shownTick_ = -1;
};
