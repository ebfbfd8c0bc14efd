// Where the sound font comes from: the one named, the environment variable
// BRONTAVEL_SOUNDFONT, then the General MIDI fonts of Debian's packages.
#pragma once

#include <QString>
#include <QStringList>

struct SoundFontChoice {
    QString Path;  // the font to load; empty when none was found
    QString Error; // why not
};

// Where Debian's packages install their sound fonts.
inline constexpr char DebianSoundFontFolder[] = "/usr/share/sounds/sf2";

// The fonts Debian's packages install in that folder, the larger first.
QStringList DebianSoundFonts(const QString& folder = QLatin1String(DebianSoundFontFolder));

// named: the --soundfont value, or empty. A named font or the variable's must
// exist; the Debian fonts in folder are taken when present. The font found must
// begin as a SoundFont 2 file does.
SoundFontChoice FindSoundFont(const QString& named, const QString& folder = QLatin1String(DebianSoundFontFolder));
