#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/types.h"

namespace ferrix::scene
{

/// A current time in ms and an update step from the frame clock. Counted; main thread.
class ITimeController : public virtual IReferenceCounted
{
public:
    /// Advances from an absolute clock in ms.
    virtual void update(int /*clockMs*/) {}
    /// Sets the current time.
    virtual void jumpTo(int timeMs) { CurrentTime = timeMs; }

    /// Current playback time in ms, read by animators.
    core::s32 CurrentTime = 0;
};

/// A time line over named clips or a range, looping or stopping at the range ends, with a
/// callback at every wrap or at the end. Counted; main thread.
class ITimelineController : public ITimeController
{
public:
    using CallbackType = void (*)(ITimelineController* timeline, void* userData);

    /// Selects clip index as the range and moves to its start.
    virtual void setClip(int index) = 0;
    /// Selects the first clip named name (ignoring case); its index, or -1 (unchanged) when none.
    virtual int setClip(const char* name) = 0;
    /// Index of the first clip named name ignoring case, or -1.
    virtual int getClipIndex(const char* name) const = 0;
    /// Clip count, 0 without a clip library.
    virtual int getClipCount() const = 0;
    /// Clip queries; index must be below getClipCount().
    virtual int getClipStart(int index) const = 0;
    virtual int getClipEnd(int index) const = 0;
    virtual int getClipLength(int index) const = 0;
    virtual int getCurrentClipStart() const = 0;
    virtual int getCurrentClipEnd() const = 0;
    virtual int getCurrentClipLength() const = 0;
    virtual int getCurrentClipIndex() const = 0;
    /// The clip's name, owned by the scene file.
    virtual const char* getClipName(int index) const = 0;
    virtual void setLoop(bool loop) = 0;
    virtual bool getLoop() const { return false; }
    /// Speed factor; negative plays backwards.
    virtual void setScale(float /*scale*/) {}
    virtual float getScale() const { return 1.0f; }
    /// Sets the range in ms (without a clip library) and moves to its start when jump is true.
    virtual void setRange(int startMs, int endMs, bool jump) = 0;

    /// Called at a wrap or at the end of the range; null for none.
    CallbackType Callback = nullptr;
    void* CallbackUserData = nullptr;
    core::s32 RangeStart = 0;
    core::s32 RangeEnd = 0;
};

}  // namespace ferrix::scene
