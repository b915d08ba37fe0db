#pragma once

#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/os/Randomizer.h"

#include <cmath>
#include <cstring>

// Arithmetic shared by the classic particle emitters and affectors.
namespace ferrix::scene::particles
{

constexpr core::f64 DEGREES_TO_RADIANS = 0.017453292519943295;

/// later − earlier in wrapping milliseconds, as a float.
inline core::f32 elapsedMs(core::u32 later, core::u32 earlier)
{
    return static_cast<core::f32>(later - earlier);
}

/// The seconds from lastTimeMs to now, which becomes lastTimeMs; false (nothing to step) on the
/// first call, while lastTimeMs is still 0, which only records the time.
inline bool stepSeconds(core::u32& lastTimeMs, core::u32 now, core::f32& seconds)
{
    const bool first = lastTimeMs == 0;
    seconds = static_cast<core::f32>(now - lastTimeMs) / 1000.0f;
    lastTimeMs = now;
    return !first;
}

/// The engine generator's next value as an unsigned number (it is never negative).
inline core::u32 nextRandom()
{
    return static_cast<core::u32>(os::Randomizer::rand());
}

/// A variation in percent, in steps of 0.01 from 0 up to but excluding variation; 0 when the
/// variation is below one step (no draw is made then).
inline core::f32 drawVariation(core::f32 variation)
{
    const auto steps = static_cast<core::s32>(variation * 100.0f);
    if (variation <= 0.0f || steps <= 0)
    {
        return 0.0f;
    }
    return static_cast<core::f32>(os::Randomizer::rand() % steps) / 100.0f;
}

/// The floating-point remainder of x by y with the sign of x; 0 for a zero y, so that flat
/// shapes emit on their minimum or centre.
inline core::f32 remainder(core::f32 x, core::f32 y)
{
    return y != 0.0f ? std::fmod(x, y) : 0.0f;
}

/// The cosine and sine of degrees, evaluated in double.
struct STurn
{
    explicit STurn(core::f64 degrees)
        : c(static_cast<core::f32>(std::cos(degrees * DEGREES_TO_RADIANS))),
          s(static_cast<core::f32>(std::sin(degrees * DEGREES_TO_RADIANS)))
    {
    }
    core::f32 c;
    core::f32 s;
};

/// Turns p about centre in the XY plane.
inline void turnXY(core::vector3df& p, const core::vector3df& centre, const STurn& t)
{
    const core::f32 dx = p.x - centre.x;
    const core::f32 dy = p.y - centre.y;
    p.x = centre.x + dx * t.c - dy * t.s;
    p.y = centre.y + dy * t.c + dx * t.s;
}

/// Turns p about centre in the YZ plane.
inline void turnYZ(core::vector3df& p, const core::vector3df& centre, const STurn& t)
{
    const core::f32 dy = p.y - centre.y;
    const core::f32 dz = p.z - centre.z;
    p.y = centre.y + dy * t.c - dz * t.s;
    p.z = centre.z + dz * t.c + dy * t.s;
}

/// Turns p about centre in the XZ plane.
inline void turnXZ(core::vector3df& p, const core::vector3df& centre, const STurn& t)
{
    const core::f32 dx = p.x - centre.x;
    const core::f32 dz = p.z - centre.z;
    p.x = centre.x + dx * t.c - dz * t.s;
    p.z = centre.z + dz * t.c + dx * t.s;
}

/// True when the attribute at index exists and carries name.
inline bool nameAt(const io::IAttributes* in, core::s32 index, const char* name)
{
    const char* found = in->getAttributeName(index);
    return found != nullptr && std::strcmp(found, name) == 0;
}

}  // namespace ferrix::scene::particles
