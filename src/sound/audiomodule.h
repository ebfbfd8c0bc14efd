// Opens the audio module on first use. The program links no synth, so its
// start-up pays nothing for sound until sound is asked for.
#pragma once

#include "audioengine.h"

#include <QString>
#include <QStringList>

// The places the module is looked for: beside the program, then the library
// folder of an installed program.
QStringList AudioModuleCandidates();

// The engine, or null with the reason in error. The module stays loaded.
AudioEngine* OpenAudioEngine(QString* error);
