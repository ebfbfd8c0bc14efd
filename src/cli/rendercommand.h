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
    bool AnswerYes = false;
};

// Loads the song like --check, renders it and replaces OutPath atomically.
// Returns the exit status: 0 written, 1 when the load or the render fails.
int RenderToWav(const RenderOptions& options);
