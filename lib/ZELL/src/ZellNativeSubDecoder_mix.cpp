// Reading the segment slots and mixing them. A scheduled change is made at its exact frame: the
// part of the request before it is decoded first, then the change, then the rest. One live slot
// without a fade is read straight into the output; otherwise each live slot is read into the
// output buffer in turn and added into this cursor's own 32-bit mixing buffer with its gain.
#include "ZellNativeSubDecoder.h"

#include <algorithm>
#include <cstring>

namespace zell
{
namespace
{

/// Changes in a row that produce nothing (segments that end where they start) give up the call.
constexpr int MAX_STEPS_WITHOUT_SOUND = 16;

}  // namespace

int ZellNativeSubDecoder::Decode(void* buffer, int bytes)
{
    auto* out = static_cast<unsigned char*>(buffer);
    bytes = out != nullptr ? bytes / m_frameBytes * m_frameBytes : 0;
    int written = 0;
    SegmentState& current = m_slots[CURRENT];
    // Each step ends where the current segment's pass ends or the scheduled change is due, so
    // that changes happen at their exact frame and every slot is mixed around them.
    for (int idle = 0; written < bytes && idle < MAX_STEPS_WITHOUT_SOUND; ++idle)
    {
        if (m_switchFrame >= 0 && m_switchFrame <= current.framePosition)
        {
            m_leadIn = m_switchFrame - current.framePosition;
            UpdateSegmentsStates();
            m_leadIn = 0;
        }
        int step = bytes - written;
        if (current.IsLive())
        {
            if (current.bytePosition >= EndByte(current) && !PassEnded(current))
            {
                continue;
            }
            if (current.IsLive())
            {
                step = std::min(step, EndByte(current) - current.bytePosition);
                if (m_switchFrame > current.framePosition)
                {
                    step = std::min(step, (m_switchFrame - current.framePosition) * m_frameBytes);
                }
            }
        }
        const int n = DecodeSlots(out + written, step);
        if (n <= 0)
        {
            break;
        }
        written += n;
        idle = -1;
    }
    return written;
}

int ZellNativeSubDecoder::DecodeSlots(unsigned char* buffer, int bytes)
{
    int result = 0;
    const SegmentState& current = m_slots[CURRENT];
    const int live = static_cast<int>(m_slots[DYING].IsLive()) +
                     static_cast<int>(m_slots[OLD].IsLive()) + static_cast<int>(current.IsLive());
    if (bytes > 0 && (live > 1 || (live == 1 && !current.IsLive()) || current.IsFading()))
    {
        result = MixMultipleSegments(buffer, bytes);
    }
    else if (bytes > 0 && live == 1)
    {
        result = DecodeSegment(buffer, bytes, m_slots[CURRENT]);
    }
    CleanUpSlots();
    return result;
}

void ZellNativeSubDecoder::CleanUpSlots()
{
    for (SegmentState& slot : m_slots)
    {
        if (slot.lifecycle == SegmentState::STOP_NOW || slot.lifecycle == SegmentState::FINISHED)
        {
            if (slot.role == SegmentState::ROLE_CURRENT && slot.segment >= 0)
            {
                m_hasData = false;
            }
            slot.MakeIdle();
        }
    }
}

// ---- Reading one slot ----

bool ZellNativeSubDecoder::Seek(std::int32_t frame, SegmentState& slot)
{
    if (frame == -1)
    {
        frame = slot.loopStart;
    }
    const AudioSegment& segment = m_music->segments[static_cast<std::size_t>(slot.segment)];
    if (frame < 0 || frame >= segment.frameCount)
    {
        return false;
    }
    slot.framePosition = frame;
    slot.bytePosition = frame * m_frameBytes;
    return true;
}

std::int32_t ZellNativeSubDecoder::EndByte(const SegmentState& slot) const
{
    const AudioSegment& segment = m_music->segments[static_cast<std::size_t>(slot.segment)];
    return std::min(slot.endFrame + 1, segment.frameCount) * m_frameBytes;
}

bool ZellNativeSubDecoder::PassEnded(SegmentState& slot)
{
    if (slot.playsRequested != 0 && slot.playsRequested != 1 &&
        slot.playsRemaining == slot.playsRequested)
    {
        // Later passes repeat from the entry cue.
        slot.loopStart = Cue(slot.segment, 1);
    }
    --slot.playsRemaining;
    if (slot.playsRemaining == 0)
    {
        if (slot.playToEnd == 1 && slot.endFrame < LastCue(slot.segment))
        {
            slot.endFrame = LastCue(slot.segment);
            slot.lifecycle = SegmentState::LAST_PASS;
        }
        if (slot.role == SegmentState::ROLE_CURRENT)
        {
            // The slot now holds the next segment, or the music has nothing more to play.
            UpdateSegmentsStates();
        }
        if (slot.IsLive() && slot.bytePosition < EndByte(slot))
        {
            return true;
        }
        slot.lifecycle = SegmentState::FINISHED;
        return false;
    }
    if (slot.lifecycle == SegmentState::PLAYING && Seek(-1, slot) &&
        slot.bytePosition < EndByte(slot))
    {
        return true;
    }
    // A pass that cannot repeat, or a loop that would play nothing, ends the slot.
    slot.lifecycle = SegmentState::FINISHED;
    return false;
}

int ZellNativeSubDecoder::DecodeSegment(unsigned char* buffer, int bytes, SegmentState& slot)
{
    int written = 0;
    while (written < bytes && slot.IsLive())
    {
        const std::int32_t endByte = EndByte(slot);
        if (slot.bytePosition >= endByte)
        {
            if (!PassEnded(slot))
            {
                break;
            }
            continue;
        }
        const int wanted = std::min(bytes - written, endByte - slot.bytePosition);
        const int n = ReadSlot(buffer + written, wanted, slot);
        if (n <= 0)
        {
            // A read that yields nothing ends the segment instead of looping.
            slot.lifecycle = SegmentState::FINISHED;
            break;
        }
        written += n;
        slot.bytePosition += n;
        slot.framePosition = slot.bytePosition / m_frameBytes;
    }
    if (slot.role == SegmentState::ROLE_DYING)
    {
        slot.lifecycle = SegmentState::FINISHED;
    }
    return written / m_frameBytes * m_frameBytes;
}

// ---- Mixing ----

int ZellNativeSubDecoder::MixMultipleSegments(unsigned char* buffer, int bytes)
{
    const auto samples = static_cast<std::size_t>(bytes / 2);
    if (m_mix.size() < samples)
    {
        m_mix.resize(samples);
    }
    std::fill_n(m_mix.begin(), samples, 0);
    int result = 0;
    for (SegmentState* slot : {&m_slots[DYING], &m_slots[OLD], &m_slots[CURRENT]})
    {
        if (!slot->IsLive())
        {
            continue;
        }
        const int n = DecodeSegment(buffer, bytes, *slot);
        MixSegmentInBuffer(reinterpret_cast<const std::int16_t*>(buffer), n, *slot);
        result = std::max(result, n);
    }
    auto* out = reinterpret_cast<std::int16_t*>(buffer);
    for (std::size_t i = 0; i < static_cast<std::size_t>(result / 2); ++i)
    {
        out[i] = static_cast<std::int16_t>(std::clamp(m_mix[i], -32768, 32767));
    }
    return result;
}

void ZellNativeSubDecoder::MixSegmentInBuffer(const std::int16_t* samples, int bytes,
                                              SegmentState& slot)
{
    const int frames = bytes / m_frameBytes;
    const int channels = m_channels;
    std::int32_t* mix = m_mix.data();
    const auto addUnchanged = [&](int from, int to)
    {
        for (int i = from * channels; i < to * channels; ++i)
        {
            mix[i] += samples[i];
        }
    };
    int frame = 0;
    const std::int32_t delay = slot.fadeDelayFrames;
    slot.fadeDelayFrames = std::max(0, delay - frames);
    if (delay > 0)
    {
        // Before its fade starts a fade-out plays unchanged and a fade-in is silent.
        frame = std::min(delay, frames);
        if (slot.gainStep < 0)
        {
            addUnchanged(0, frame);
        }
    }
    const bool fading = slot.fadeFramesRemaining > 0;
    const int left = frames - frame;
    if (fading && slot.role == SegmentState::ROLE_DYING && left > 0 &&
        slot.fadeFramesRemaining > left)
    {
        // A dying slot reaches silence within this call.
        slot.gainStep = -slot.gain / left;
        slot.fadeFramesRemaining = left;
    }
    const int fadeFrames = std::min(slot.fadeFramesRemaining, left);
    std::int32_t gain = slot.gain;
    for (int f = frame; f < frame + fadeFrames; ++f)
    {
        const std::int32_t factor = gain >> 15;
        for (int c = 0; c < channels; ++c)
        {
            const int i = f * channels + c;
            mix[i] += (samples[i] * factor) >> 15;
        }
        gain += slot.gainStep;
    }
    slot.gain = gain;
    slot.fadeFramesRemaining -= fadeFrames;
    frame += fadeFrames;
    if (slot.fadeDelayFrames == 0 && slot.fadeFramesRemaining == 0)
    {
        const bool fadedOut = fading && slot.gainStep < 0;
        if (fading)
        {
            slot.ClearFade();
            slot.gain = fadedOut ? 0 : FULL_GAIN;
        }
        if (fadedOut)
        {
            slot.lifecycle = SegmentState::FINISHED;
        }
        else
        {
            addUnchanged(frame, frames);
        }
    }
    if (slot.role == SegmentState::ROLE_DYING)
    {
        slot.lifecycle = SegmentState::FINISHED;
    }
}

}  // namespace zell
