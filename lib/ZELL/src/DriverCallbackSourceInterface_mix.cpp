// The per-source mix. Everything per sample is Q14 integer arithmetic: gains ramp over the first
// 128 frames of a block, the resampling position advances by the effective step (pitch × rate
// ratio × Doppler), and each sample adds (sample × gain) >> 14 to the block's accumulators. The
// direct path plays entries in place at step 1.0; the interpolating path copies the frames the
// block needs into the shared work buffer first.
#include "zell/DriverCallbackInterface.h"
#include "zell/DriverCallbackSourceInterface.h"

#include <algorithm>
#include <cstring>

namespace zell
{

/// The gains of one block: current values per channel and the per-frame step of the ramp.
struct DriverCallbackSourceInterface::GainRamp
{
    int gain[2] = {0, 0};
    int step[2] = {0, 0};
    int framesRamped = 0;

    /// Nothing to add: silent and staying silent.
    bool IsSilent() const { return gain[0] == 0 && gain[1] == 0 && step[0] == 0 && step[1] == 0; }

    /// Mixes one frame and moves the gains on during the ramp.
    void Mix(int* frame, int left, int right)
    {
        frame[0] += (left * gain[0]) >> 14;
        frame[1] += (right * gain[1]) >> 14;
        if (framesRamped < RAMP_FRAMES)
        {
            gain[0] += step[0];
            gain[1] += step[1];
            ++framesRamped;
        }
    }
};

namespace
{

std::int16_t SampleAt(const unsigned char* bytes, std::int64_t index)
{
    std::int16_t sample = 0;
    std::memcpy(&sample, bytes + index * 2, 2);
    return sample;
}

int Q14Product(std::int64_t a, std::int64_t b)
{
    return static_cast<int>((a * b) >> 14);
}

// Frames of source data the interpolating path reads for a block: the advance plus the
// interpolation look-ahead.
std::int64_t WorkFrames(std::int64_t stepQ14, int frames)
{
    return ((stepQ14 * frames) >> 14) + 3;
}

}  // namespace

DriverCallbackSourceInterface::GainRamp DriverCallbackSourceInterface::StartRamp()
{
    int target[2] = {m_targetGain, m_targetGain};
    GainRamp ramp;
    ramp.gain[0] = m_currentGainLeft;
    ramp.gain[1] = m_currentGainLeft;
    if (m_trackParams.numChannels == 1)
    {
        const int spatial =
            Q14Product(Q14Product(m_targetGain, GetDistanceGain()), GetDirectionalGain());
        int panLeft = 0;
        int panRight = 0;
        GetStereoPanning(&panLeft, &panRight);
        target[0] = Q14Product(spatial, panLeft);
        target[1] = Q14Product(spatial, panRight);
        ramp.gain[1] = m_currentGainRight;
    }
    for (int c = 0; c < 2; ++c)
    {
        ramp.step[c] = (target[c] - ramp.gain[c]) / RAMP_FRAMES;
    }
    return ramp;
}

void DriverCallbackSourceInterface::EndRamp(const GainRamp& ramp)
{
    m_currentGainLeft = ramp.gain[0];
    if (m_trackParams.numChannels == 1)
    {
        m_currentGainRight = ramp.gain[1];
    }
}

void DriverCallbackSourceInterface::FillBuffer(int* accumulators, int frames)
{
    MutexLock lock(m_lock);
    if (m_state != STATE_PLAYING || m_ring.empty() ||
        m_ring[static_cast<std::size_t>(m_readIndex)].free || !IsMixable())
    {
        return;
    }
    if (m_currentPitch != m_targetPitch)
    {
        const int difference = m_targetPitch - m_currentPitch;
        // A step that rounded to 0 would leave the pitch short of its target for good.
        if (m_pitchStep == 0 || std::abs(difference) < std::abs(m_pitchStep))
        {
            m_currentPitch = m_targetPitch;
        }
        else
        {
            m_currentPitch += m_pitchStep;
        }
    }
    if (m_trackParams.numChannels == 1)
    {
        m_dopplerPitch = ComputeDopplerPitch();
    }
    m_effectiveStep =
        std::max(1, Q14Product(Q14Product(m_currentPitch, m_rateRatio), m_dopplerPitch));
    if (m_effectiveStep == Q14_ONE)
    {
        if (m_trackParams.numChannels == 1)
        {
            FillBufferMono16NoInter(accumulators, frames);
        }
        else
        {
            FillBufferStereo16NoInter(accumulators, frames);
        }
    }
    else if (m_trackParams.numChannels == 1)
    {
        FillBufferMono16(accumulators, frames);
    }
    else
    {
        FillBufferStereo16(accumulators, frames);
    }
}

void DriverCallbackSourceInterface::FillBufferMono16NoInter(int* accumulators, int frames)
{
    FillDirect(accumulators, frames);
}

void DriverCallbackSourceInterface::FillBufferStereo16NoInter(int* accumulators, int frames)
{
    FillDirect(accumulators, frames);
}

void DriverCallbackSourceInterface::FillBufferMono16(int* accumulators, int frames)
{
    FillInterpolated(accumulators, frames);
}

void DriverCallbackSourceInterface::FillBufferStereo16(int* accumulators, int frames)
{
    FillInterpolated(accumulators, frames);
}

// ---- Direct path ----

void DriverCallbackSourceInterface::FillDirect(int* accumulators, int frames)
{
    const int channels = m_trackParams.numChannels;
    const int frameBytes = FrameBytes();
    const int ringSize = static_cast<int>(m_ring.size());
    DriverBufferEntry* entry = &m_ring[static_cast<std::size_t>(m_readIndex)];
    if (entry->fraction != 0)
    {
        ++entry->position;
        entry->fraction = 0;
    }
    GainRamp ramp = StartRamp();
    const bool silent = ramp.IsSilent();
    int done = 0;
    while (done < frames)
    {
        entry = &m_ring[static_cast<std::size_t>(m_readIndex)];
        const int available = std::max(0, entry->size / frameBytes - entry->position);
        const int n = std::min(frames - done, available);
        const auto* data = static_cast<const unsigned char*>(entry->data) +
                           static_cast<std::ptrdiff_t>(entry->position) * frameBytes;
        for (int i = 0; i < n && !silent; ++i)
        {
            const int left = SampleAt(data, static_cast<std::int64_t>(i) * channels);
            const int right = channels == 2 ? SampleAt(data, 2 * i + 1) : left;
            ramp.Mix(accumulators + 2 * (done + i), left, right);
        }
        m_byteOffset += n * frameBytes;
        done += n;
        if (n == available)
        {
            entry->free = true;
            m_readIndex = (m_readIndex + 1) % ringSize;
            if (m_ring[static_cast<std::size_t>(m_readIndex)].free)
            {
                break;  // underrun: silent for the rest of the block
            }
        }
        else
        {
            entry->position += n;
        }
    }
    EndRamp(ramp);
}

// ---- Interpolating path ----

std::int64_t DriverCallbackSourceInterface::GetMaximumWorkBytes(int frames) const
{
    const std::int64_t step =
        ((static_cast<std::int64_t>(MAX_PITCH_Q14) * m_rateRatio >> 14) * DOPPLER_MAX_Q14) >> 14;
    return WorkFrames(step, frames) * 4;
}

void DriverCallbackSourceInterface::FillInterpolated(int* accumulators, int frames)
{
    const int channels = m_trackParams.numChannels;
    const int frameBytes = FrameBytes();
    const std::int64_t advance = static_cast<std::int64_t>(m_effectiveStep) * frames;
    const std::int64_t needed = WorkFrames(m_effectiveStep, frames);
    const std::int64_t neededBytes = needed * 4;

    MixBlock& work = DriverCallbackInterface::m_sWorkBuffer;
    if (work.capacity < neededBytes && !work.Replace(neededBytes, neededBytes))
    {
        m_state = STATE_FAILED;
        return;
    }
    unsigned char* samples = work.data.get();
    const std::int64_t start = m_ring[static_cast<std::size_t>(m_readIndex)].fraction;
    const int wanted = static_cast<int>(needed * frameBytes);
    const int fetched = GetWorkData(samples, wanted, advance);
    // Frames the fetch did not reach read as silence, not as an older block's data.
    std::memset(samples + fetched, 0, static_cast<std::size_t>(std::max(0, wanted - fetched)));

    const std::int64_t usable =
        static_cast<std::int64_t>(fetched / frameBytes) * Q14_ONE / m_effectiveStep;
    const std::int64_t mixed = frames > usable ? usable - 1 : frames;

    GainRamp ramp = StartRamp();
    if (ramp.IsSilent())
    {
        EndRamp(ramp);
        return;
    }
    std::int64_t position = start;
    for (std::int64_t i = 0; i < mixed; ++i)
    {
        const std::int64_t index = position >> 14;
        const std::int64_t fraction = position & 0x3FFF;
        int out[2] = {0, 0};
        for (int c = 0; c < channels; ++c)
        {
            const int a = SampleAt(samples, index * channels + c);
            const int b = SampleAt(samples, (index + 1) * channels + c);
            out[c] = a + static_cast<int>((fraction * (b - a)) >> 14);
        }
        ramp.Mix(accumulators + 2 * i, out[0], channels == 2 ? out[1] : out[0]);
        position += m_effectiveStep;
    }
    EndRamp(ramp);
}

int DriverCallbackSourceInterface::GetWorkData(unsigned char* destination, int bytes,
                                               std::int64_t advance)
{
    const int ringSize = static_cast<int>(m_ring.size());
    if (ringSize == 0 || m_ring[static_cast<std::size_t>(m_readIndex)].free)
    {
        return 0;
    }
    const int frameBytes = FrameBytes();
    int remaining = bytes;
    int copied = 0;
    auto applyAdvance = [](DriverBufferEntry& entry, std::int64_t by)
    {
        const std::int64_t fraction = entry.fraction + by;
        entry.position += static_cast<int>(fraction >> 14);
        entry.fraction = static_cast<int>(fraction & 0x3FFF);
    };
    auto copyFrom = [&](const DriverBufferEntry& entry, int offset, int count)
    {
        std::memcpy(destination + copied, static_cast<const unsigned char*>(entry.data) + offset,
                    static_cast<std::size_t>(count));
        copied += count;
    };
    for (;;)
    {
        DriverBufferEntry& entry = m_ring[static_cast<std::size_t>(m_readIndex)];
        const int offset = entry.position * frameBytes;
        const int available = std::max(0, entry.size - offset);
        if (available > remaining)
        {
            copyFrom(entry, offset, remaining);
            applyAdvance(entry, advance);
            m_byteOffset += copied;
            return copied;
        }
        copyFrom(entry, offset, available);
        remaining -= available;
        applyAdvance(entry, advance);
        const int next = (m_readIndex + 1) % ringSize;
        const int entryFrames = entry.size / frameBytes;
        if (entry.position < entryFrames)
        {
            if (m_ring[static_cast<std::size_t>(next)].free)
            {
                entry.free = true;
                m_readIndex = next;
            }
            else if (remaining > 0)
            {
                // One frame of the next entry, for interpolating across the boundary.
                const DriverBufferEntry& following = m_ring[static_cast<std::size_t>(next)];
                copyFrom(following, 0, std::min({frameBytes, following.size, remaining}));
            }
            m_byteOffset += copied;
            return copied;
        }
        entry.free = true;
        m_readIndex = next;
        if (m_ring[static_cast<std::size_t>(m_readIndex)].free || remaining <= 0)
        {
            m_byteOffset += copied;
            return copied;
        }
        advance =
            static_cast<std::int64_t>(entry.position - entryFrames) * Q14_ONE + entry.fraction;
    }
}

}  // namespace zell
