// The control side of a mixer source: state, ring, gain and pitch, all under the source lock.
// The mix itself is in DriverCallbackSourceInterface_mix.cpp, the 3D model in _3d.cpp.
#include "zell/DriverCallbackSourceInterface.h"

#include "ZellLog.h"

#include <algorithm>
#include <cstring>

namespace zell
{

int DriverCallbackSourceInterface::s_driverSampleRate = 32000;
int DriverCallbackSourceInterface::s_driverCallbackPeriod = 2147483647;

namespace
{

constexpr int DEFAULT_RING_SIZE = 3;
constexpr int MAX_PITCH_Q14 = 32768;
constexpr int MIN_PITCH_Q14 = 1;

}  // namespace

DriverCallbackSourceInterface::DriverCallbackSourceInterface(const TrackParams* trackParams,
                                                             const void* creationParams,
                                                             std::uint32_t sourceNumber)
    : m_ringSize(creationParams != nullptr ? *static_cast<const int*>(creationParams)
                                           : DEFAULT_RING_SIZE),
      m_sourceNumber(sourceNumber)
{
    if (trackParams != nullptr)
    {
        m_trackParams = *trackParams;
    }
}

DriverCallbackSourceInterface::~DriverCallbackSourceInterface()
{
    m_ring.clear();
}

void DriverCallbackSourceInterface::SetDriverCallbackPeriod(float seconds)
{
    s_driverCallbackPeriod = static_cast<int>(seconds * Q14_ONE);
}

bool DriverCallbackSourceInterface::IsMixable() const
{
    return m_trackParams.bitsPerSample == 16 &&
           (m_trackParams.numChannels == 1 || m_trackParams.numChannels == 2) &&
           IsPlausibleSamplingRate(m_trackParams.samplingRate);
}

int DriverCallbackSourceInterface::FrameBytes() const
{
    return m_trackParams.numChannels * (m_trackParams.bitsPerSample / 8);
}

void DriverCallbackSourceInterface::Init()
{
    MutexLock lock(m_lock);
    m_targetGain = Q14_ONE;
    m_targetPitch = Q14_ONE;
    m_rateRatio = s_driverSampleRate > 0
                      ? static_cast<int>(static_cast<std::int64_t>(m_trackParams.samplingRate) *
                                         Q14_ONE / s_driverSampleRate)
                      : Q14_ONE;
    m_3d = Source3DParameters();
    m_dopplerPitch = Q14_ONE;
    m_readIndex = 0;
    m_writeIndex = 0;
    if (m_ringSize > 0)
    {
        m_ring.resize(m_ring.size() + static_cast<std::size_t>(m_ringSize));
    }
    m_byteOffset = 0;
    if (m_ring.empty())
    {
        m_state = STATE_FAILED;
    }
    else if (!IsMixable())
    {
        // Such a source would never be mixed nor advanced, and its voice would never end.
        logError("DriverCallbackSourceInterface", "source",
                 "only 16-bit mono or stereo PCM at 1 Hz to 384 kHz is mixed; source refused");
        m_state = STATE_FAILED;
    }
}

void DriverCallbackSourceInterface::Cleanup()
{
    MutexLock lock(m_lock);
    m_ring.clear();
}

void DriverCallbackSourceInterface::Play()
{
    MutexLock lock(m_lock);
    if (m_state != STATE_FAILED)
    {
        m_state = STATE_PLAYING;
    }
}

void DriverCallbackSourceInterface::Pause()
{
    MutexLock lock(m_lock);
    if (m_state == STATE_PLAYING)
    {
        m_state = STATE_PAUSED;
        m_currentGainLeft = 0;
        m_currentGainRight = 0;
    }
}

void DriverCallbackSourceInterface::Stop()
{
    MutexLock lock(m_lock);
    if (m_state == STATE_FAILED)
    {
        return;
    }
    m_state = STATE_STOPPED;
    for (DriverBufferEntry& entry : m_ring)
    {
        entry.free = true;
    }
    m_readIndex = 0;
    m_writeIndex = 0;
    m_byteOffset = 0;
    m_currentGainLeft = 0;
    m_currentGainRight = 0;
}

void DriverCallbackSourceInterface::Reset()
{
    MutexLock lock(m_lock);
    if (m_ring.empty())
    {
        return;
    }
    m_state = STATE_INITIAL;
    for (DriverBufferEntry& entry : m_ring)
    {
        entry.free = true;
    }
    m_readIndex = 0;
    m_writeIndex = 0;
    m_byteOffset = 0;
}

int DriverCallbackSourceInterface::GetState()
{
    MutexLock lock(m_lock);
    if (m_state == STATE_PLAYING &&
        (m_ring.empty() || m_ring[static_cast<std::size_t>(m_readIndex)].free))
    {
        return STATE_STOPPED;
    }
    return m_state;
}

int DriverCallbackSourceInterface::GetByteOffset()
{
    MutexLock lock(m_lock);
    return m_byteOffset;
}

void DriverCallbackSourceInterface::SetByteOffset(int bytes)
{
    MutexLock lock(m_lock);
    m_byteOffset = bytes;
}

bool DriverCallbackSourceInterface::NeedData()
{
    MutexLock lock(m_lock);
    if (m_state == STATE_FAILED || m_ring.empty())
    {
        return false;
    }
    const std::size_t next = static_cast<std::size_t>(m_writeIndex + 1) % m_ring.size();
    return m_ring[next].free;
}

void DriverCallbackSourceInterface::UploadData(void* data, int size)
{
    MutexLock lock(m_lock);
    if (m_state == STATE_FAILED || size <= 0 || data == nullptr || m_ring.empty())
    {
        return;
    }
    DriverBufferEntry& entry = m_ring[static_cast<std::size_t>(m_writeIndex)];
    if (!entry.free)
    {
        return;
    }
    entry = {data, size, 0, 0, false};
    m_writeIndex = (m_writeIndex + 1) % static_cast<int>(m_ring.size());
}

void DriverCallbackSourceInterface::SetGain(float gain)
{
    MutexLock lock(m_lock);
    // Written so that NaN counts as 0.
    m_targetGain = !(gain > 0) ? 0 : gain > 1 ? Q14_ONE : static_cast<int>(gain * Q14_ONE);
}

float DriverCallbackSourceInterface::GetGain()
{
    MutexLock lock(m_lock);
    return static_cast<float>(m_targetGain) / Q14_ONE;
}

void DriverCallbackSourceInterface::SetPitch(float pitch)
{
    MutexLock lock(m_lock);
    m_targetPitch = pitch > 2      ? MAX_PITCH_Q14
                    : !(pitch > 0) ? MIN_PITCH_Q14
                                   : std::max(MIN_PITCH_Q14, static_cast<int>(pitch * Q14_ONE));
    if (m_state != STATE_PLAYING)
    {
        m_currentPitch = m_targetPitch;
        return;
    }
    // The glide spans one emitter update, counted in output blocks.
    const std::int64_t factor =
        m_updatePeriod <= s_driverCallbackPeriod
            ? Q14_ONE
            : static_cast<std::int64_t>(s_driverCallbackPeriod) * Q14_ONE / m_updatePeriod;
    m_pitchStep = static_cast<int>(((m_targetPitch - m_currentPitch) * factor) >> 14);
}

float DriverCallbackSourceInterface::GetPitch()
{
    MutexLock lock(m_lock);
    return static_cast<float>(m_targetPitch) / Q14_ONE;
}

void DriverCallbackSourceInterface::Update(float dt)
{
    constexpr float MAX_UPDATE_SECONDS = 60.0f;
    const float seconds = !(dt > 0) ? 0.0f : std::min(dt, MAX_UPDATE_SECONDS);
    m_updatePeriod += (static_cast<int>(seconds * Q14_ONE) - m_updatePeriod) >> 3;
}

void DriverCallbackSourceInterface::Set3DParameter(int id, void* value)
{
    if (value == nullptr)
    {
        return;
    }
    MutexLock lock(m_lock);
    const auto* floats = static_cast<const float*>(value);
    switch (id)
    {
        case 0:
            std::memcpy(&m_3d.relative, value, sizeof(int));
            break;
        case 1:
            m_3d.maxDistance = floats[0];
            break;
        case 2:
            m_3d.referenceDistance = floats[0];
            break;
        case 3:
            m_3d.rolloffFactor = floats[0];
            break;
        case 4:
            m_3d.coneInnerAngle = floats[0];
            break;
        case 5:
            m_3d.coneOuterAngle = floats[0];
            break;
        case 6:
            m_3d.coneOuterGain = floats[0];
            break;
        case 8:
            std::memcpy(m_3d.position, floats, sizeof(m_3d.position));
            break;
        case 9:
            std::memcpy(m_3d.velocity, floats, sizeof(m_3d.velocity));
            break;
        case 10:
            std::memcpy(m_3d.direction, floats, sizeof(m_3d.direction));
            break;
        default:
            break;
    }
}

}  // namespace zell
