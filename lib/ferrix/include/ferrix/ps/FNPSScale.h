#pragma once

#include "ferrix/core/types.h"
#include "ferrix/ps/SScaleCurveReader.h"

namespace ferrix::collada
{
struct SAnimation;
}

namespace ferrix::ps
{

/// A scale of the second-generation models: with its over-life flag 0 (or negative) the
/// constant factor, with the flag positive the curve read at the particle's life fraction
/// (0 when no curve is bound). The name of the scale registers this record: owners write the
/// factor as a float through its address, the node binds curve.
struct SScaleSlot
{
    core::f32 factor = 0.0f;
    /// An animation record of the scene file of "AnimationDatabase", or null; not owned.
    const collada::SAnimation* curve = nullptr;
};

/// Evaluates one scale slot, keeping the curve reader bound to the slot's curve.
class FNPSScale
{
public:
    /// The scale of a particle of age over life for slot with flag overLife; data is the
    /// context's "AnimationDatabase".
    core::f32 at(core::f32 age, core::f32 life, core::s32 overLife, const SScaleSlot& slot,
                 const void* data)
    {
        if (overLife <= 0)
        {
            return slot.factor;
        }
        if (slot.curve == nullptr)
        {
            return 0.0f;
        }
        if (slot.curve != m_curve || data != m_data)
        {
            m_curve = slot.curve;
            m_data = data;
            (void)m_reader.bind(m_curve, m_data);
        }
        return m_reader.getValue(age / life);
    }

private:
    SScaleCurveReader m_reader;
    const collada::SAnimation* m_curve = nullptr;
    const void* m_data = nullptr;
};

}  // namespace ferrix::ps
