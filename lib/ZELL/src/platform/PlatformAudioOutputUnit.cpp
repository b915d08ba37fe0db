// The engine's platform output over the platform's SDL playback device.
#include "zell/AudioOutputUnit.h"
#include "zell/ZellMemory.h"

#include "platform/SdlAudioOutput.h"

namespace zell
{
namespace
{

class PlatformAudioOutputUnit : public AudioOutputUnit
{
public:
    bool Open(float preferredBufferSec, RenderCallback callback, void* reference) override
    {
        return m_output.open(preferredBufferSec, callback, reference);
    }
    double GetSampleRate() override { return m_output.sampleRateHz(); }
    float GetBufferDuration() override { return m_output.bufferDurationSec(); }
    bool Start() override { return m_output.start(); }
    void Stop() override { m_output.stop(); }
    void Close() override { m_output.close(); }

private:
    platform::SdlAudioOutput m_output;
};

}  // namespace

AudioOutputUnit* CreateAudioOutputUnit()
{
    return ZellNew<PlatformAudioOutputUnit>();
}

}  // namespace zell
