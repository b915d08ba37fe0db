#pragma once

#include "ferrix/collada/SCollada.h"
#include "ferrix/scene/ITimelineController.h"

namespace ferrix::res
{
class File;
}

namespace ferrix::collada
{

/// The time line of an animator: keeps its time in seconds as a float, advances it by the clock
/// step times the scale, wraps (fmod) or stops at the range ends and calls the callback once per
/// wrap or once at the end. CurrentTime follows as whole ms, truncated. Counted; main thread.
class CTimelineController : public scene::ITimelineController
{
public:
    CTimelineController() = default;

    /// Gives the controller the clip library of file (both not owned; they outlive it), or none.
    void setClips(const res::File* file, const SLibraryAnimationClips* clips);

    void update(int clockMs) override;
    void jumpTo(int timeMs) override;
    void setClip(int index) override;
    int setClip(const char* name) override;
    int getClipIndex(const char* name) const override;
    int getClipCount() const override;
    int getClipStart(int index) const override;
    int getClipEnd(int index) const override;
    int getClipLength(int index) const override { return getClipEnd(index) - getClipStart(index); }
    int getCurrentClipStart() const override { return getClipStart(ClipIndex); }
    int getCurrentClipEnd() const override { return getClipEnd(ClipIndex); }
    int getCurrentClipLength() const override { return getClipLength(ClipIndex); }
    int getCurrentClipIndex() const override { return ClipIndex; }
    const char* getClipName(int index) const override;
    void setLoop(bool loop) override { Loop = loop; }
    bool getLoop() const override { return Loop; }
    void setScale(float scale) override { Scale = scale; }
    float getScale() const override { return Scale; }
    void setRange(int startMs, int endMs, bool jump) override;

    bool Loop = true;
    /// Magnitude of the last scaled step, seconds.
    float LastStep = 0.0f;
    float RangeStartSeconds = 0.0f;
    float RangeLengthSeconds = 0.0f;
    float LastClock = 0.0f;
    /// Current time in seconds; CurrentTime follows it.
    float Time = 0.0f;
    float Scale = 1.0f;
    core::s32 ClipIndex = 0;
    bool EndReported = false;
    bool Started = false;

private:
    const SAnimationClip* clip(int index) const;

    const res::File* m_file = nullptr;
    const SLibraryAnimationClips* m_clips = nullptr;
};

}  // namespace ferrix::collada
