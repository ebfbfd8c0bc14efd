// Where the sound font comes from: the one named, the environment variable
// BRONTAVEL_SOUNDFONT, then the General MIDI fonts of Debian's packages.
#pragma once

#include <QString>
#include <QStringList>

struct SoundFontChoice {
    QString Path;  // the font to load; empty when none was found
    QString Error; // why not
};

// The fonts Debian's packages install, the larger first.
QStringList DebianSoundFonts();

// named: the --soundfont value, or empty. A named font or the variable's must
// exist; the Debian fonts are taken when present. The font found must begin as
// a SoundFont 2 file does.
SoundFontChoice FindSoundFont(const QString& named);
