#include "soundfontsearch.h"

#include "soundmessages.h"

#include <QFileInfo>

namespace {

bool IsFont(const QString& path)
{
    return QFileInfo(path).isFile();
}

} // namespace

QStringList DebianSoundFonts()
{
    return {QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2"), QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2"),
            QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2")};
}

SoundFontChoice FindSoundFont(const QString& named)
{
    QString chosen = named;
    if (chosen.isEmpty())
        chosen = qEnvironmentVariable("BRONTAVEL_SOUNDFONT");
    if (!chosen.isEmpty()) {
        if (!IsFont(chosen))
            return {{}, soundmsg::SoundFontMissing(chosen)};
        return {chosen, {}};
    }
    for (const QString& path : DebianSoundFonts())
        if (IsFont(path))
            return {path, {}};
    return {{}, soundmsg::NoSoundFont()};
}
