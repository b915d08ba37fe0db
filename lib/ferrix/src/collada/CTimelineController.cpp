#include "ferrix/collada/CTimelineController.h"

#include "ferrix/res/File.h"

#include <cmath>
#include <strings.h>

namespace ferrix::collada
{

namespace
{

constexpr float MS_PER_SECOND = 1000.0f;

float seconds(int ms)
{
    return static_cast<float>(ms) / MS_PER_SECOND;
}

/// The seconds from startMs to endMs; the times come from files, so the difference is taken
/// wide enough for any two of them.
float lengthSeconds(int startMs, int endMs)
{
    return static_cast<float>(static_cast<long long>(endMs) - startMs) / MS_PER_SECOND;
}

}  // namespace

void CTimelineController::setClips(const res::File* file, const SLibraryAnimationClips* clips)
{
    m_file = file;
    m_clips = file != nullptr ? clips : nullptr;
}

const SAnimationClip* CTimelineController::clip(int index) const
{
    return m_clips != nullptr && index >= 0 ? m_file->at(*m_clips, static_cast<core::u32>(index))
                                            : nullptr;
}

void CTimelineController::update(int clockMs)
{
    const float clock = seconds(clockMs);
    float step = 0.0f;
    if (!Started)
    {
        LastClock = clock;
        Started = true;
    }
    else
    {
        step = (clock - LastClock) * Scale;
        LastClock = clock;
        Time += step;
    }
    const bool forward = step >= 0.0f;
    LastStep = forward ? step : -step;
    const float farBound = seconds(forward ? RangeEnd : RangeStart);
    const bool out = forward ? Time > farBound : Time < farBound;
    if (out)
    {
        if (Loop)
        {
            const float restart =
                forward ? RangeStartSeconds : RangeStartSeconds + RangeLengthSeconds;
            Time = RangeLengthSeconds == 0.0f
                       ? restart
                       : restart + std::fmod(Time - farBound, RangeLengthSeconds);
            if (Callback != nullptr)
            {
                Callback(this, CallbackUserData);
            }
        }
        else
        {
            Time = farBound;
            if (!EndReported)
            {
                EndReported = true;
                if (Callback != nullptr)
                {
                    Callback(this, CallbackUserData);
                }
            }
        }
    }
    CurrentTime = static_cast<core::s32>(Time * MS_PER_SECOND);
}

void CTimelineController::jumpTo(int timeMs)
{
    CurrentTime = timeMs;
    Time = seconds(timeMs);
    EndReported = false;
    Started = false;
}

void CTimelineController::setClip(int index)
{
    EndReported = false;
    Started = false;
    ClipIndex = index;
    RangeStart = getCurrentClipStart();
    RangeEnd = getCurrentClipEnd();
    CurrentTime = RangeStart;
    RangeStartSeconds = Time = seconds(RangeStart);
    RangeLengthSeconds = lengthSeconds(RangeStart, RangeEnd);
}

int CTimelineController::setClip(const char* name)
{
    const int index = getClipIndex(name);
    if (index >= 0)
    {
        setClip(index);
    }
    return index;
}

int CTimelineController::getClipIndex(const char* name) const
{
    for (int i = 0; name != nullptr && i < getClipCount(); ++i)
    {
        const char* clipName = getClipName(i);
        if (clipName != nullptr && strcasecmp(clipName, name) == 0)
        {
            return i;
        }
    }
    return -1;
}

int CTimelineController::getClipCount() const
{
    return m_clips != nullptr ? static_cast<int>(m_clips->Count) : 0;
}

int CTimelineController::getClipStart(int index) const
{
    const SAnimationClip* c = clip(index);
    return c != nullptr ? c->Start : 0;
}

int CTimelineController::getClipEnd(int index) const
{
    const SAnimationClip* c = clip(index);
    return c != nullptr ? c->End : 0;
}

const char* CTimelineController::getClipName(int index) const
{
    const SAnimationClip* c = clip(index);
    return c != nullptr ? m_file->getString(c->Id) : nullptr;
}

void CTimelineController::setRange(int startMs, int endMs, bool jump)
{
    if (m_clips == nullptr)
    {
        RangeStart = startMs;
        RangeEnd = endMs;
        RangeStartSeconds = seconds(startMs);
        RangeLengthSeconds = lengthSeconds(startMs, endMs);
    }
    if (jump)
    {
        jumpTo(RangeStart);
    }
}

}  // namespace ferrix::collada
