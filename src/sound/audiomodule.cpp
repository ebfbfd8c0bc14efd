/*
 * Looks for the audio module as a file at each candidate path, loads the first one found and keeps
 * the engine its entry function returns. Once there is an engine, later calls get that same
 * pointer back without searching again, and a lock held for the whole call lets threads share it.
 */
#include "audiomodule.h"

#include "fileio.h"
#include "soundmessages.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <mutex>

namespace {

constexpr char ModuleFile[] = "brontavel_audio.so";

} // namespace

QStringList AudioModuleCandidates()
{
    const QString folder = ProgramFolder();
    return {QDir(folder).filePath(QLatin1String(ModuleFile)),
            QDir::cleanPath(folder + QStringLiteral("/../" BRONTAVEL_MODULE_DIR "/") + QLatin1String(ModuleFile))};
}

AudioEngine* OpenAudioEngine(QString* error)
{
    static std::mutex lock;
    static AudioEngine* engine = nullptr;
    const std::lock_guard guard(lock);
    if (engine)
        return engine;
    const QStringList candidates = AudioModuleCandidates();
    for (const QString& path : candidates) {
        if (!QFileInfo(path).isFile())
            continue;
        // Never unloaded: players and their threads live as long as the program.
        static QLibrary library;
        library.setFileName(path);
        const auto entry = reinterpret_cast<AudioEngineEntryFunction>(library.resolve(AudioEngineEntry));
        // resolve() loads the library when needed, so null means a failed load or a missing
        // symbol. Either ends the search: the later candidate is not tried.
        if (!entry) {
            if (error)
                *error = soundmsg::ModuleNotOpened(path, library.errorString());
            return nullptr;
        }
        engine = entry();
        return engine;
    }
    if (error)
        *error = soundmsg::ModuleMissing(candidates);
    return nullptr;
}
