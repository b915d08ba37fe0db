#pragma once

#include "ferrix/collada/SAnimationAccessor.h"
#include "ferrix/core/types.h"
#include "ferrix/video/SColor.h"

namespace ferrix::collada
{
class CAnimationTrackEx;
struct SAnimation;
}  // namespace ferrix::collada

namespace ferrix::ps
{

/// Reads the colour of a particle colour track: an animation record of a loaded scene file,
/// evaluated over the key data of one animation segment of that file. Tracks of 3 or 4 colour
/// bytes (material or light colours) and of 3 or 4 floats from 0 to 1 (material colour
/// factors) are read; 3 components give an opaque colour. Main thread only.
class SColorTrackReader
{
public:
    /// Prepares reading track over data (a collada::CAnimationSegmentData; neither owned, both
    /// must outlive the reads). False, logged with the track's file, when either is null, the
    /// track is not a record of the data's file, its keys did not check or its values are not
    /// a colour; the reader then reads nothing.
    [[nodiscard]] bool bind(const collada::SAnimation* track, const void* data);
    /// Binds to track over data unless the last call named the same two (a refused pair is not
    /// tried again, so it logs once); true when bound.
    bool follow(const collada::SAnimation* track, const void* data)
    {
        if (track != m_followedTrack || data != m_followedData)
        {
            m_followedTrack = track;
            m_followedData = data;
            static_cast<void>(bind(track, data));
        }
        return isBound();
    }
    /// True after a successful bind.
    bool isBound() const { return m_track != nullptr; }
    /// Writes the colour at timeMs into color, interpolated between keys; the key search
    /// starts from keyHint and writes the key found back. Nothing when not bound.
    void getValue(core::s32 timeMs, video::SColor& color, core::s32& keyHint) const;
    /// Milliseconds from the first key to the last; 0 when not bound.
    core::s32 getLength() const
    {
        return m_track != nullptr ? collada::SAnimationAccessor(*m_parts).getLength(0) : 0;
    }

private:
    const collada::CAnimationTrackEx* m_track = nullptr;
    const collada::SAnimationAccessor::SParts* m_parts = nullptr;
    core::u32 m_components = 0;
    bool m_floats = false;
    const collada::SAnimation* m_followedTrack = nullptr;
    const void* m_followedData = nullptr;
};

}  // namespace ferrix::ps
