#pragma once

#include "ferrix/collada/SAnimationAccessor.h"

namespace ferrix::collada
{
class CAnimationTrackEx;
struct SAnimation;
namespace animation_track
{
class ITrack;
}
}  // namespace ferrix::collada

namespace ferrix::ps
{

/// Where a particle track's keys and evaluator are found.
struct SResolvedTrack
{
    const collada::animation_track::ITrack* kind = nullptr;
    const collada::CAnimationTrackEx* evaluator = nullptr;
    const collada::SAnimationAccessor::SParts* parts = nullptr;
    /// The file the track belongs to, for log lines.
    const char* fileName = nullptr;
};

/// Finds track, an animation record of the scene file behind data (a
/// collada::CAnimationSegmentData), among that file's animations with checked keys. False,
/// with one warning naming the file and what (e.g. "colour") could not be read, when either
/// is null or the track is not a keyed animation of that file.
[[nodiscard]] bool resolveParticleTrack(const collada::SAnimation* track, const void* data,
                                        const char* what, SResolvedTrack& resolved);

/// Logs once that the what track of file is not read, and why; returns false.
bool refuseParticleTrack(const char* what, const char* file, const char* why);

}  // namespace ferrix::ps
