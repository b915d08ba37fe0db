#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/ps/SForceParameters.h"

#include <cmath>

namespace ferrix::ps
{

/// The pull of a gravity or wind field at a point: its direction and its acceleration in
/// units per second squared. The field's frame and settings are read once, at construction.
class SForceField
{
public:
    SForceField(const core::CMatrix4<core::f32>& transform, core::s32 type, core::f32 strength,
                core::f32 decay)
        : m_origin(transform[12], transform[13], transform[14]),
          m_axis(transform[8], transform[9], transform[10]),
          m_radial(type != EFFT_DIRECTIONAL),
          m_acceleration(strength * 1000.0f),
          m_decay(decay)
    {
        m_axis.normalize();
    }

    /// Writes the direction at position (zero on a radial field's centre) and returns the
    /// acceleration there.
    core::f32 at(const core::vector3df& position, core::vector3df& direction) const
    {
        core::f32 distance;
        if (m_radial)
        {
            direction = m_origin - position;
            distance = direction.getLength();
            if (distance != 0.0f)
            {
                direction /= distance;
            }
        }
        else
        {
            direction = m_axis;
            distance = std::fabs((position - m_origin).dotProduct(m_axis));
        }
        if (m_decay <= 0.0f)
        {
            return m_acceleration;
        }
        return static_cast<core::f32>(static_cast<core::f64>(m_acceleration) *
                                      std::exp(-static_cast<core::f64>(m_decay * distance)));
    }

private:
    core::vector3df m_origin;
    core::vector3df m_axis;
    bool m_radial;
    core::f32 m_acceleration;
    core::f32 m_decay;
};

}  // namespace ferrix::ps
