#include "soundfontsearch.h"

#include "fileio.h"
#include "soundmessages.h"

#include <QFileInfo>

namespace {

bool IsFont(const QString& path)
{
    return QFileInfo(path).isFile();
}

// A SoundFont 2 file is a RIFF file of form "sfbk". FluidSynth is given
// nothing else: on another file it asserts on the terminal before it fails.
SoundFontChoice Checked(const QString& path)
{
    const std::optional<QByteArray> start = ReadFileStart(FilePath::FromText(path), 12);
    if (!start)
        return {{}, soundmsg::SoundFontUnreadable(path)};
    if (start->size() < 12 || !start->startsWith("RIFF") || start->mid(8, 4) != "sfbk")
        return {{}, soundmsg::NotASoundFont(path)};
    return {path, {}};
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
        return Checked(chosen);
    }
    for (const QString& path : DebianSoundFonts(folder))
        if (IsFont(path))
            return Checked(path);
    return {{}, soundmsg::NoSoundFont()};
}
