#include "ferrix/ps/SColorTrackReader.h"

#include "ferrix/collada/CAnimationTrackEx.h"
#include "ferrix/collada/animation_track/ITrack.h"
#include "ferrix/video/SColorf.h"
#include "resolveParticleTrack.h"

#include <cstring>

namespace ferrix::ps
{

namespace
{

using collada::animation_track::ETK_LIGHT_COLOR;
using collada::animation_track::ETK_MATERIAL_COLOR;
using collada::animation_track::ETK_MATERIAL_FLOAT;

/// Largest value a colour track writes: four floats.
constexpr int MAX_VALUE_BYTES = 16;

}  // namespace

bool SColorTrackReader::bind(const collada::SAnimation* track, const void* data)
{
    m_track = nullptr;
    m_parts = nullptr;
    SResolvedTrack resolved;
    if (!resolveParticleTrack(track, data, "colour", resolved))
    {
        return false;
    }
    const collada::animation_track::ITrack* kind = resolved.kind;
    const collada::CAnimationTrackEx* evaluator = resolved.evaluator;
    const int size = evaluator != nullptr ? evaluator->getValueSize() : 0;
    const bool bytes =
        kind != nullptr &&
        (kind->getKind() == ETK_MATERIAL_COLOR || kind->getKind() == ETK_LIGHT_COLOR) &&
        (size == 3 || size == 4);
    const bool floats = kind != nullptr && kind->getKind() == ETK_MATERIAL_FLOAT &&
                        (size == 3 * 4 || size == 4 * 4);
    if (!bytes && !floats)
    {
        return refuseParticleTrack("colour", resolved.fileName, "its values are not a colour");
    }
    m_track = evaluator;
    m_parts = resolved.parts;
    m_floats = floats;
    m_components = static_cast<core::u32>(floats ? size / 4 : size);
    return true;
}

void SColorTrackReader::getValue(core::s32 timeMs, video::SColor& color, core::s32& keyHint) const
{
    if (m_track == nullptr)
    {
        return;
    }
    alignas(core::f32) core::u8 value[MAX_VALUE_BYTES] = {};
    int hint = keyHint;
    m_track->getValue(collada::SAnimationAccessor(*m_parts), timeMs, value, hint, true);
    keyHint = hint;
    if (m_floats)
    {
        core::f32 c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        std::memcpy(c, value, m_components * sizeof(core::f32));
        color = video::SColorf(c[0], c[1], c[2], c[3]).toSColor();
        return;
    }
    color = video::SColor(m_components == 4 ? value[3] : 255u, value[0], value[1], value[2]);
}

}  // namespace ferrix::ps
