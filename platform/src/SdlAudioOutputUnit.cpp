// The sound engine's platform output over SDL2 audio: one playback device opened paused, fed by
// SDL's callback on its own audio thread, started and stopped by pausing the device. The rate
// and the render size are the ones SDL obtained, not the ones asked for.
#include "zell/AudioOutputUnit.h"
#include "zell/ZellMemory.h"

#include <SDL.h>

#include <cstdio>
#include <unistd.h>

namespace zell
{
namespace
{

constexpr int PREFERRED_RATE_HZ = 44100;

class SdlAudioOutputUnit : public AudioOutputUnit
{
public:
    ~SdlAudioOutputUnit() override { Close(); }

    bool Open(float preferredBufferSec, RenderCallback callback, void* reference) override
    {
        const bool opened = OpenDevice(preferredBufferSec, callback, reference);
        ReleaseThreadStorage();
        return opened;
    }

    double GetSampleRate() override { return m_device != 0 ? m_obtained.freq : 0.0; }

    float GetBufferDuration() override
    {
        return m_device != 0 && m_obtained.freq > 0
                   ? static_cast<float>(m_obtained.samples) / static_cast<float>(m_obtained.freq)
                   : 0.0f;
    }

    bool Start() override
    {
        if (m_device == 0)
        {
            return false;
        }
        SDL_PauseAudioDevice(m_device, 0);
        return SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_PLAYING;
    }

    void Stop() override
    {
        if (m_device != 0)
        {
            // Returns once a callback in progress has finished.
            SDL_PauseAudioDevice(m_device, 1);
        }
    }

    void Close() override
    {
        if (m_device != 0)
        {
            SDL_CloseAudioDevice(m_device);
            m_device = 0;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

private:
    bool OpenDevice(float preferredBufferSec, RenderCallback callback, void* reference)
    {
        Close();
        // Audio brings up SDL's events, which would take SIGINT and SIGTERM from the program (a
        // headless run never reads them) and give them back as the default on its quit.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        {
            std::fprintf(stderr, "sound output: SDL audio: %s\n", SDL_GetError());
            return false;
        }
        m_callback = callback;
        m_reference = reference;
        SDL_AudioSpec wanted{};
        wanted.freq = PREFERRED_RATE_HZ;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = PowerOfTwoFrames(preferredBufferSec * PREFERRED_RATE_HZ);
        wanted.callback = &SdlAudioOutputUnit::Render;
        wanted.userdata = this;
        m_device =
            SDL_OpenAudioDevice(nullptr, 0, &wanted, &m_obtained,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (m_device == 0)
        {
            std::fprintf(stderr, "sound output: SDL audio device: %s\n", SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    }

    /// SDL keeps a thread's error text in storage that it frees only for the threads it started.
    /// The sound engine opens the device again from its own update thread, whose end SDL never
    /// sees: once the error is logged, that thread's storage is given back. The main thread keeps
    /// its own, where SDL also records the current GL context.
    static void ReleaseThreadStorage()
    {
        if (gettid() != getpid())
        {
            SDL_TLSCleanup();
        }
    }

    static Uint16 PowerOfTwoFrames(float frames)
    {
        Uint16 samples = 256;
        while (samples < 8192 && samples * 2 <= frames)
        {
            samples = static_cast<Uint16>(samples * 2);
        }
        return samples;
    }

    static void SDLCALL Render(void* unit, Uint8* stream, int bytes)
    {
        auto* self = static_cast<SdlAudioOutputUnit*>(unit);
        const int frames = bytes / 4;
        // Our format is the obtained one, 16-bit stereo, so the stream is frames × 4 bytes.
        self->m_callback(self->m_reference, reinterpret_cast<short*>(stream), frames);
    }

    SDL_AudioDeviceID m_device = 0;
    SDL_AudioSpec m_obtained{};
    RenderCallback m_callback = nullptr;
    void* m_reference = nullptr;
};

}  // namespace

AudioOutputUnit* CreateAudioOutputUnit()
{
    return ZellNew<SdlAudioOutputUnit>();
}

}  // namespace zell
