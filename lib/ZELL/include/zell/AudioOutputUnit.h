#pragma once

namespace zell
{

/// The platform's audio output: it pulls interleaved signed 16-bit stereo frames at its own
/// sample rate through a render callback on an audio thread of its own. Opened stopped;
/// control calls come from the engine's threads, never from inside the callback.
class AudioOutputUnit
{
public:
    /// Called on the audio thread: fill all frames × 2 samples of out.
    using RenderCallback = void (*)(void* reference, short* out, int frames);

    virtual ~AudioOutputUnit() = default;
    /// Opens the output, asking for renders of about preferredBufferSec; false on failure
    /// (logged), with nothing left open.
    [[nodiscard]] virtual bool Open(float preferredBufferSec, RenderCallback callback,
                                    void* reference) = 0;
    /// The rate of the open output in Hz; 0 when it has none.
    [[nodiscard]] virtual double GetSampleRate() = 0;
    /// Seconds of sound one render asks for.
    [[nodiscard]] virtual float GetBufferDuration() = 0;
    /// Starts the renders; false on failure.
    [[nodiscard]] virtual bool Start() = 0;
    /// Stops the renders; none is running once it returns.
    virtual void Stop() = 0;
    /// Closes an open output; the callback is never called again.
    virtual void Close() = 0;
};

/// The platform's output, supplied by the program that links the engine (like the allocation
/// hooks); owned by the caller, null when the platform has none.
[[nodiscard]] AudioOutputUnit* CreateAudioOutputUnit();

}  // namespace zell
