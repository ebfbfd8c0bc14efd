#include "soundfontsearch.h"

#include "soundmessages.h"

#include <QFileInfo>

namespace {

bool IsFont(const QString& path)
{
    return QFileInfo(path).isFile();
}

} // namespace

QStringList DebianSoundFonts(const QString& folder)
{
    return {folder + QStringLiteral("/FluidR3_GM.sf2"), folder + QStringLiteral("/TimGM6mb.sf2"),
            folder + QStringLiteral("/default-GM.sf2")};
}

SoundFontChoice FindSoundFont(const QString& named, const QString& folder)
{
    QString chosen = named;
    if (chosen.isEmpty())
        chosen = qEnvironmentVariable("BRONTAVEL_SOUNDFONT");
    if (!chosen.isEmpty()) {
        if (!IsFont(chosen))
            return {{}, soundmsg::SoundFontMissing(chosen)};
        return {chosen, {}};
    }
    for (const QString& path : DebianSoundFonts(folder))
        if (IsFont(path))
            return {path, {}};
    return {{}, soundmsg::NoSoundFont()};
}
