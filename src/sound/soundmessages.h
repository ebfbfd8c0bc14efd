// Every text the program shows about sound: what is missing and how to get it.
#pragma once

#include "audioengine.h"

#include <QString>

namespace soundmsg {

inline constexpr char SoundFontPackage[] = "timgm6mb-soundfont";
inline constexpr char LargeSoundFontPackage[] = "fluid-soundfont-gm";
inline constexpr char SynthPackage[] = "libfluidsynth3";

QString ModuleMissing(const QStringList& searched);
QString ModuleNotOpened(const QString& path, const QString& reason);
QString NoSoundFont();
QString SoundFontMissing(const QString& path);
QString SoundFontUnreadable(const QString& path);
QString NotASoundFont(const QString& path);
// The text for a failed render or play with the sound font it used. The hint to
// install a Debian font is given only when the font was one of theirs, not a
// file the user named.
QString Failure(const AudioResult& result, const QString& soundFont);

} // namespace soundmsg
