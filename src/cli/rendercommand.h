// --render: a song to a WAV file through the audio module, offline.
#pragma once

#include "filepath.h"

#include <QString>

#include <cstdint>

struct RenderOptions {
    FilePath OutPath;
    FilePath SongPath;
    QString SoundFont; // empty: the usual search
    std::int32_t FromTick = 0;
    int Track = 0; // the track of a format 2 song; 0: the first
    bool AnswerYes = false;
};

// Loads the song like --check, renders it and replaces OutPath atomically.
// Returns the exit status: 0 written, 1 when the load or the render fails or
// nothing is left to play, and usageError's for a track the song cannot give.
int RenderToWav(const RenderOptions& options, int (*usageError)(const QString& reason));
