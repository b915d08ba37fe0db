#pragma once

#include "ferrix/collada/SAnimationAccessor.h"
#include "ferrix/core/types.h"

namespace ferrix::collada
{
class CAnimationTrackEx;
struct SAnimation;
}  // namespace ferrix::collada

namespace ferrix::ps
{

/// Reads a second-generation scale curve: an animation record of one float in a loaded scene
/// file, evaluated over the key data of one animation segment of that file, at a fraction of
/// its length. Main thread only.
class SScaleCurveReader
{
public:
    /// Prepares reading track over data (a collada::CAnimationSegmentData; neither owned, both
    /// must outlive the reads). False, logged with the track's file, when either is null, the
    /// track is not a keyed record of the data's file or its value is not one float.
    [[nodiscard]] bool bind(const collada::SAnimation* track, const void* data);
    bool isBound() const { return m_track != nullptr; }
    /// The value at fraction (0 start, 1 end) of the curve's length, interpolated between
    /// keys; 0 when not bound.
    core::f32 getValue(core::f32 fraction) const;

private:
    const collada::CAnimationTrackEx* m_track = nullptr;
    const collada::SAnimationAccessor::SParts* m_parts = nullptr;
};

}  // namespace ferrix::ps
