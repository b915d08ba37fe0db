#pragma once

#include <cstdint>

namespace platform
{

/// One SDL2 playback device: interleaved signed 16-bit stereo frames at the rate SDL obtained,
/// pulled through a render callback on SDL's audio thread. Opened paused; open, start, stop and
/// close come from the caller's threads, never from inside the callback.
class SdlAudioOutput
{
public:
    /// Called on the audio thread: fill all frames × 2 samples of out.
    using RenderCallback = void (*)(void* reference, short* out, int frames);

    SdlAudioOutput() = default;
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    /// Opens the device, asking for renders of about preferredBufferSec; false on failure
    /// (logged), with nothing left open.
    [[nodiscard]] bool open(float preferredBufferSec, RenderCallback callback, void* reference);
    /// The rate of the open device in Hz; 0 when none is open.
    [[nodiscard]] double sampleRateHz() const;
    /// Seconds of sound one render asks for; 0 when none is open.
    [[nodiscard]] float bufferDurationSec() const;
    /// Starts the renders; false when no device is open or it does not play.
    [[nodiscard]] bool start();
    /// Stops the renders; none is running once it returns.
    void stop();
    /// Closes an open device; the callback is never called again.
    void close();

private:
    [[nodiscard]] bool openDevice(float preferredBufferSec, RenderCallback callback,
                                  void* reference);
    static void render(void* output, std::uint8_t* stream, int bytes);

    std::uint32_t m_device = 0;
    int m_obtainedRateHz = 0;
    int m_obtainedFrames = 0;
    RenderCallback m_callback = nullptr;
    void* m_reference = nullptr;
};

}  // namespace platform
