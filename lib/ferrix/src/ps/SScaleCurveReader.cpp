#include "ferrix/ps/SScaleCurveReader.h"

#include "ferrix/collada/CAnimationTrackEx.h"
#include "ferrix/ps/truncate.h"
#include "resolveParticleTrack.h"

namespace ferrix::ps
{

bool SScaleCurveReader::bind(const collada::SAnimation* track, const void* data)
{
    m_track = nullptr;
    m_parts = nullptr;
    SResolvedTrack resolved;
    if (!resolveParticleTrack(track, data, "scale", resolved))
    {
        return false;
    }
    if (resolved.evaluator == nullptr ||
        resolved.evaluator->getValueSize() != static_cast<int>(sizeof(core::f32)))
    {
        return refuseParticleTrack("scale", resolved.fileName, "its value is not one float");
    }
    m_track = resolved.evaluator;
    m_parts = resolved.parts;
    return true;
}

core::f32 SScaleCurveReader::getValue(core::f32 fraction) const
{
    if (m_track == nullptr)
    {
        return 0.0f;
    }
    constexpr core::f64 FRAME_MS = 33.333332;
    const collada::SAnimationAccessor accessor(*m_parts);
    int hint = truncate(static_cast<core::f64>(fraction * 1000.0f) / FRAME_MS);
    const core::s32 length = accessor.getLength(0);
    core::f32 value = 0.0f;
    m_track->getValue(accessor, truncate(static_cast<core::f64>(length) * fraction), &value, hint,
                      true);
    return value;
}

}  // namespace ferrix::ps
