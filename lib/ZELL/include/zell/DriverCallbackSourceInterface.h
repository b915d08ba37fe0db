#pragma once

#include "zell/DecoderInterface.h"
#include "zell/DriverSourceInterface.h"
#include "zell/Mutex.h"
#include "zell/ZellMemory.h"

#include <cstdint>

namespace zell
{

/// The source parameters of the 3D model.
struct Source3DParameters
{
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float direction[3] = {0, 0, 0};
    int relative = 0;
    float maxDistance = 3.4028235e38f;
    float referenceDistance = 1.0f;
    float rolloffFactor = 1.0f;
    float coneInnerAngle = 360.0f;
    float coneOuterAngle = 360.0f;
    float coneOuterGain = 0.0f;
};

/// One buffer of a source's ring. The data belongs to the uploader.
struct DriverBufferEntry
{
    const void* data = nullptr;
    int size = 0;
    /// Sub-frame read position, Q14.
    int fraction = 0;
    /// Whole frames consumed.
    int position = 0;
    bool free = true;
};

/// A source of the software mixer: 16-bit mono or stereo PCM resampled to the mixer rate by a
/// Q14 step, with ramped gains and, for mono, the 3D model. Operations lock the source; the mix
/// runs under the driver lock on the audio thread.
class DriverCallbackSourceInterface : public DriverSourceInterface
{
public:
    static constexpr int STATE_FAILED = -1;
    static constexpr int STATE_INITIAL = 0;
    static constexpr int STATE_PLAYING = 1;
    static constexpr int STATE_PAUSED = 2;
    static constexpr int STATE_STOPPED = 3;
    static constexpr int Q14_ONE = 16384;
    static constexpr int RAMP_FRAMES = 128;
    static constexpr int MAX_PITCH_Q14 = 32768;
    static constexpr int DOPPLER_MAX_Q14 = 47513;

    /// creationParams points to the ring size (3 when null). Init must follow.
    DriverCallbackSourceInterface(const TrackParams* trackParams, const void* creationParams,
                                  std::uint32_t sourceNumber);
    ~DriverCallbackSourceInterface() override;

    void Play() override;
    void Stop() override;
    void Pause() override;
    void Reset() override;
    int GetState() override;
    int GetByteOffset() override;
    void SetByteOffset(int bytes) override;
    bool NeedData() override;
    void UploadData(void* data, int size) override;
    void SetGain(float gain) override;
    void SetPitch(float pitch) override;
    float GetGain() override;
    float GetPitch() override;
    void Set3DParameter(int id, void* value) override;
    void SetDSPParameter(int, void*) override {}
    void Update(float dt) override;
    bool AllowBufferReference() override { return true; }
    int GetBufferCount() override { return m_ringSize; }
    /// Sets the defaults and the ring; a ring that cannot be made, or PCM the mixer cannot take
    /// (other than 16-bit mono or stereo), leaves the source failed.
    void Init() override;
    void Cleanup() override;

    // ---- Mixing, under the driver lock ----

    /// Adds this source's next frames to frames stereo accumulators.
    void FillBuffer(int* accumulators, int frames);
    void FillBufferMono16NoInter(int* accumulators, int frames);
    void FillBufferStereo16NoInter(int* accumulators, int frames);
    void FillBufferMono16(int* accumulators, int frames);
    void FillBufferStereo16(int* accumulators, int frames);
    /// The work buffer bytes a block of frames can need at the highest pitch and Doppler shift;
    /// valid after Init.
    [[nodiscard]] std::int64_t GetMaximumWorkBytes(int frames) const;
    /// Copies up to bytes of raw data across ring entries and moves the read position by advance
    /// (Q14 frames); returns the bytes copied.
    int GetWorkData(unsigned char* destination, int bytes, std::int64_t advance);

    // ---- 3D model, with the source lock held ----

    /// Q14 gain of the distance model.
    int GetDistanceGain();
    /// Q14 gain of the source's cone towards the listener.
    int GetDirectionalGain();
    /// Q14 constant-power pan.
    void GetStereoPanning(int* left, int* right);
    /// Q14 pitch factor of the Doppler shift.
    int ComputeDopplerPitch();

    // ---- Observation ----

    int GetCurrentGainLeft() const { return m_currentGainLeft; }
    int GetCurrentGainRight() const { return m_currentGainRight; }
    int GetTargetGain() const { return m_targetGain; }
    int GetTargetPitch() const { return m_targetPitch; }
    int GetCurrentPitch() const { return m_currentPitch; }
    int GetEffectiveStep() const { return m_effectiveStep; }
    int GetDopplerPitch() const { return m_dopplerPitch; }
    std::uint32_t GetSourceNumber() const { return m_sourceNumber; }

    static void SetDriverSampleRate(int rateHz) { s_driverSampleRate = rateHz; }
    /// Stores trunc(seconds × 16384).
    static void SetDriverCallbackPeriod(float seconds);

    static int s_driverSampleRate;
    static int s_driverCallbackPeriod;
    static int s_distanceModel;
    static float s_dopplerFactor;
    static float s_alteredSpeedOfSound;
    /// Listener position, velocity, at and up.
    static float s_listenerParameters[12];

private:
    struct GainRamp;

    void FillDirect(int* accumulators, int frames);
    void FillInterpolated(int* accumulators, int frames);
    [[nodiscard]] GainRamp StartRamp();
    void EndRamp(const GainRamp& ramp);
    [[nodiscard]] int FrameBytes() const;
    [[nodiscard]] bool IsMixable() const;

    int m_updatePeriod = 540;
    Mutex m_lock;
    int m_rateRatio = Q14_ONE;
    TrackParams m_trackParams;
    int m_targetGain = Q14_ONE;
    int m_currentGainLeft = 0;
    int m_currentGainRight = 0;
    int m_targetPitch = Q14_ONE;
    int m_currentPitch = Q14_ONE;
    int m_pitchStep = 0;
    int m_effectiveStep = Q14_ONE;
    int m_ringSize;
    int m_writeIndex = 0;
    int m_readIndex = 0;
    int m_state = STATE_INITIAL;
    std::uint32_t m_sourceNumber;
    int m_byteOffset = 0;
    ZellVector<DriverBufferEntry> m_ring;
    Source3DParameters m_3d;
    int m_dopplerPitch = Q14_ONE;
};

}  // namespace zell
