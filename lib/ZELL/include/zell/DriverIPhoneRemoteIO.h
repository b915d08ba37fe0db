#pragma once

#include "zell/DriverCallbackInterface.h"
#include "zell/DriverCallbackSourceInterface.h"
#include "zell/ZellMemory.h"

#include <atomic>
#include <cstdint>

namespace zell
{

class AudioOutputUnit;

/// A source of the output driver: the mixer's, with nothing to print.
class DriverIPhoneRemoteIOSource : public DriverCallbackSourceInterface
{
public:
    using DriverCallbackSourceInterface::DriverCallbackSourceInterface;
    void PrintDebug() override {}
};

/// The engine's output driver: mixes at 32000 Hz and converts to the platform output's rate by
/// linear interpolation inside its render callback. A failed start is retried once a second,
/// at most five failures. Everything the render needs is allocated when the output opens or a
/// source is created, so the render never allocates and holds only the driver lock.
class DriverIPhoneRemoteIO : public DriverCallbackInterface
{
public:
    static constexpr int MIXER_RATE_HZ = 32000;
    static constexpr int MAX_START_FAILURES = 5;

    /// Takes ownership of unit (null: the driver never plays). Init must follow.
    explicit DriverIPhoneRemoteIO(AudioOutputUnit* unit);
    /// Stops and closes the output; the sources must have been destroyed.
    ~DriverIPhoneRemoteIO() override;

    /// Resets the mixer, opens and starts the output (the argument is not used).
    void Init(void* params) override;
    /// Tears the output down for good.
    void Shutdown() override;
    void Suspend() override;
    /// Starts the output again; the first render fades in.
    void Resume() override;
    /// The next render fades out.
    void RampOut() override;
    /// The next render fades in.
    void RampIn() override;
    /// Retries a failed start once a second of accumulated dtSec.
    void Update(float dtSec) override;
    void PrintDebug() override {}
    /// A source owned by the driver until DestroyDriverSource; null before the output is ready.
    [[nodiscard]] DriverSourceInterface* CreateDriverSource(void* trackParams, void* creationParams,
                                                            int flags) override;
    void DestroyDriverSource(DriverSourceInterface* source) override;
    /// The render: frames interleaved stereo frames at the output's rate; silence while
    /// stopped. Audio thread.
    void FillBuffer(short* out, int frames) override;

    // ---- Observation ----

    [[nodiscard]] bool IsRunning() const { return m_running.load(); }
    [[nodiscard]] bool IsReady();
    [[nodiscard]] int GetStartFailureCount();
    [[nodiscard]] double GetHardwareSampleRate();

private:
    static void RenderCallback(void* reference, short* out, int frames);
    /// Opens and starts the output once; the caller holds the unit guard.
    void _InitializeAudioUnit();
    /// Makes the conversion buffer for renders of the output; under the driver lock.
    void AllocateConversion(int frames);
    void Convert(short* out, int frames);
    void TearDown();

    double m_hardwareSampleRate = 0.0;
    ZellBlock<short> m_conversion;
    /// Bytes; -1 after its allocation failed.
    int m_conversionSize = 0;
    /// Q14 frames into the conversion buffer.
    std::int64_t m_conversionPosition = 0;
    short m_previous[2] = {0, 0};
    ZellPtr<AudioOutputUnit> m_unit;
    std::atomic<bool> m_running{false};
    bool m_initialised = false;
    std::atomic<bool> m_suspended{false};
    int m_startFailures = 0;
    float m_retryTimerSec = 0.0f;
    std::atomic<bool> m_rampOut{false};
    std::atomic<bool> m_rampIn{false};
    /// Serialises the output's control calls. Never taken by the render, so stopping the
    /// output can wait for a render in progress without a deadlock.
    Mutex m_unitGuard;
};

/// The engine's driver over the platform output of CreateAudioOutputUnit; null when out of
/// memory.
[[nodiscard]] DriverInterface* CreateDriver();

}  // namespace zell
