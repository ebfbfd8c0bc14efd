// The audio module's entry: the one symbol the program looks up when it opens
// the module, returning the engine that renders and plays.
#include "audioengine.h"
#include "liveplayer.h"
#include "offlinerender.h"

namespace {

class FluidAudioEngine final : public AudioEngine {
public:
    AudioResult Render(const PlaybackSource& source, const std::string& soundFont, FrameSink& sink,
                       RenderLimits limits) override
    {
        return RenderOffline(source, soundFont, sink, limits);
    }

    std::unique_ptr<Player> CreatePlayer(const std::string& soundFont, AudioOutput output) override
    {
        return std::make_unique<LivePlayer>(soundFont, output);
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) AudioEngine* brontavel_audio_engine()
{
    static FluidAudioEngine engine;
    return &engine;
}
