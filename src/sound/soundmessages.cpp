/*
 * Builds the texts shown about sound, from a missing module to a failed render or playback. Font
 * paths pass through Shown before they enter a text, and WithDetail adds what the synthesizer
 * reported, if anything. Failure chooses the text by the kind of failure in an AudioResult.
 */
#include "soundmessages.h"

#include "filepath.h"
#include "soundfontsearch.h"

#include <QFile>
#include <QStringList>

namespace soundmsg {

namespace {

// A path as a message may show it: no byte of a name acts on the terminal.
QString Shown(const QString& path)
{
    return QString::fromStdString(ShownPath(QFile::encodeName(path)));
}

QString WithDetail(const QString& text, const std::string& detail)
{
    // Without a detail the text stays as it is, so no empty brackets appear.
    if (detail.empty())
        return text;
    return text + QStringLiteral(" (FluidSynth: %1)").arg(QString::fromLocal8Bit(detail.c_str()));
}

} // namespace

QString ModuleMissing(const QStringList& searched)
{
    return QStringLiteral("Playback needs the audio module brontavel_audio.so, which was not found in %1.\n"
                          "Reinstall Brontavel, or build it with the Debian package libfluidsynth-dev installed.")
        .arg(searched.join(QStringLiteral(" or ")));
}

QString ModuleNotOpened(const QString& path, const QString& reason)
{
    // This form of arg() fills all three places in one pass, so a "%2" inside the path is left
    // alone and not taken for a place to fill.
    return QStringLiteral("The audio module %1 could not be opened: %2\n"
                          "Playback needs FluidSynth: install the Debian package %3.")
        .arg(path, reason, QLatin1String(SynthPackage));
}

QString NoSoundFont()
{
    return QStringLiteral("No General MIDI sound font was found.\n"
                          "Install the Debian package %1 (or %2), or name a .sf2 file with --soundfont "
                          "or the environment variable BRONTAVEL_SOUNDFONT.")
        .arg(QLatin1String(SoundFontPackage), QLatin1String(LargeSoundFontPackage));
}

QString SoundFontMissing(const QString& path)
{
    return QStringLiteral("The sound font %1 does not exist or is no regular file.").arg(Shown(path));
}

QString SoundFontUnreadable(const QString& path)
{
    return QStringLiteral("The sound font %1 could not be read.").arg(Shown(path));
}

QString NotASoundFont(const QString& path)
{
    return QStringLiteral("The file %1 is no sound font: a SoundFont 2 file begins with a RIFF \"sfbk\" header.")
        .arg(Shown(path));
}

QString Failure(const AudioResult& result, const QString& soundFont)
{
    switch (result.Failure) {
    case AudioFailure::None: return {};
    case AudioFailure::SoundFontNotLoaded: {
        // The full stop is added after the detail, not inside the text, so that the sentence reads
        // "... could not be loaded (FluidSynth: reason)." with the brackets before its end.
        const QString text =
            WithDetail(QStringLiteral("The sound font %1 could not be loaded").arg(Shown(soundFont)), result.Detail) + '.';
        // Compares whole path strings with the list for the default folder, so a font of the same
        // file name in another folder counts as the user's own and gets no hint.
        if (!DebianSoundFonts().contains(soundFont))
            return text;
        return text + QStringLiteral("\nInstall the Debian package %1, or name another .sf2 file.")
                          .arg(QLatin1String(SoundFontPackage));
    }
    case AudioFailure::SynthNotCreated:
        return WithDetail(QStringLiteral("FluidSynth could not start its synthesizer."), result.Detail);
    case AudioFailure::NoAudioDevice:
        return WithDetail(QStringLiteral("No audio output could be opened (PipeWire, PulseAudio and ALSA were tried)."),
                          result.Detail)
            + QStringLiteral("\nPlayback needs a sound server or a sound card; --render writes a WAV file without one.");
    case AudioFailure::NoTime:
        return QStringLiteral("The song's time division gives its ticks no length (0 ticks per beat, or SMPTE "
                              "timing with 0 frames or 0 ticks per frame), so it cannot be played.");
    case AudioFailure::TooLong:
        return QStringLiteral("The render would last longer than a WAV file can hold (about 6 hours and 45 minutes).");
    case AudioFailure::OutputFailed:
        return QStringLiteral("The rendered sound could not be written.");
    case AudioFailure::OutputHung:
        return QStringLiteral("The sound server (PipeWire or PulseAudio) stopped answering, so nothing could be "
                              "heard: playback has stopped.");
    }
    // Reached only by a value outside the cases above. The switch has no default, which lets a
    // compiler warn when a new failure is given no text.
    return {};
}

} // namespace soundmsg
