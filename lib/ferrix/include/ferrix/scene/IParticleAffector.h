#pragma once

#include "ferrix/core/types.h"
#include "ferrix/io/IAttributeExchangingObject.h"

namespace ferrix::scene
{

struct SParticle;

/// Kinds of classic particle affectors; names in ParticleAffectorTypeNames.
enum E_PARTICLE_AFFECTOR_TYPE : core::u32
{
    EPAT_NONE = 0,
    EPAT_ATTRACT,
    EPAT_FADE_OUT,
    EPAT_GRAVITY,
    EPAT_ROTATE,
    EPAT_SIZE,
    EPAT_SPIN,
    EPAT_COUNT
};

/// "None", "Attract", "FadeOut", "Gravity", "Rotate", "Size", "Spin", then null.
extern const char* const ParticleAffectorTypeNames[];

/// Changes the particles of a classic particle system after emission, once per tick. Starts
/// with one reference for its creator and enabled. Main thread only.
class IParticleAffector : public io::IAttributeExchangingObject
{
public:
    using io::IAttributeExchangingObject::deserializeAttributes;

    /// Changes the first count particles for the time now (ms); called even while disabled.
    virtual void affect(core::u32 now, SParticle* particles, core::u32 count) = 0;
    virtual void setEnabled(bool enabled) { Enabled = enabled; }
    virtual bool getEnabled() const { return Enabled; }
    /// Reads the affector's attributes from consecutive entries at startIndex; returns the index
    /// after the last one taken (startIndex when the first name does not match).
    virtual core::s32 deserializeAttributes(core::s32 startIndex, io::IAttributes* in,
                                            io::SAttributeReadWriteOptions* options = nullptr)
    {
        (void)startIndex;
        (void)in;
        (void)options;
        return 0;
    }
    virtual E_PARTICLE_AFFECTOR_TYPE getType() const = 0;

protected:
    bool Enabled = true;
};

}  // namespace ferrix::scene
