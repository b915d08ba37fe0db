// Audio output over SDL2: one playback device opened paused, fed by SDL's callback on its own
// audio thread, started and stopped by pausing the device. The rate and the render size are the
// ones SDL obtained, not the ones asked for.
#include "platform/SdlAudioOutput.h"

#include <SDL.h>

#include <cstdio>
#include <unistd.h>

namespace platform
{
namespace
{

constexpr int PREFERRED_RATE_HZ = 44100;

Uint16 PowerOfTwoFrames(float frames)
{
    Uint16 samples = 256;
    while (samples < 8192 && samples * 2 <= frames)
    {
        samples = static_cast<Uint16>(samples * 2);
    }
    return samples;
}

/// SDL keeps a thread's error text in storage that it frees only for the threads it started.
/// The sound engine opens the device again from its own update thread, whose end SDL never
/// sees: once the error is logged, that thread's storage is given back. The main thread keeps
/// its own, where SDL also records the current GL context.
void ReleaseThreadStorage()
{
    if (gettid() != getpid())
    {
        SDL_TLSCleanup();
    }
}

}  // namespace

SdlAudioOutput::~SdlAudioOutput()
{
    close();
}

bool SdlAudioOutput::open(float preferredBufferSec, RenderCallback callback, void* reference)
{
    const bool opened = openDevice(preferredBufferSec, callback, reference);
    ReleaseThreadStorage();
    return opened;
}

double SdlAudioOutput::sampleRateHz() const
{
    return m_device != 0 ? m_obtainedRateHz : 0.0;
}

float SdlAudioOutput::bufferDurationSec() const
{
    return m_device != 0 && m_obtainedRateHz > 0
               ? static_cast<float>(m_obtainedFrames) / static_cast<float>(m_obtainedRateHz)
               : 0.0f;
}

bool SdlAudioOutput::start()
{
    if (m_device == 0)
    {
        return false;
    }
    SDL_PauseAudioDevice(m_device, 0);
    return SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_PLAYING;
}

void SdlAudioOutput::stop()
{
    if (m_device != 0)
    {
        // Returns once a callback in progress has finished.
        SDL_PauseAudioDevice(m_device, 1);
    }
}

void SdlAudioOutput::close()
{
    if (m_device != 0)
    {
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudioOutput::openDevice(float preferredBufferSec, RenderCallback callback, void* reference)
{
    close();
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
    wanted.callback = &SdlAudioOutput::render;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    m_device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (m_device == 0)
    {
        std::fprintf(stderr, "sound output: SDL audio device: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m_obtainedRateHz = obtained.freq;
    m_obtainedFrames = obtained.samples;
    return true;
}

void SdlAudioOutput::render(void* output, std::uint8_t* stream, int bytes)
{
    auto* self = static_cast<SdlAudioOutput*>(output);
    const int frames = bytes / 4;
    // Our format is the obtained one, 16-bit stereo, so the stream is frames × 4 bytes.
    self->m_callback(self->m_reference, reinterpret_cast<short*>(stream), frames);
}

}  // namespace platform
