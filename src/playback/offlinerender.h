// The render to frames: the same schedule and synth as live playback, driven
// as fast as the machine goes.
#pragma once

#include "audioengine.h"

#include <string>

AudioResult RenderOffline(const PlaybackSource& source, const std::string& soundFont, FrameSink& sink,
                          RenderLimits limits);
