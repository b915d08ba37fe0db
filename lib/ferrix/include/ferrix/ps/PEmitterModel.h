#pragma once

#include "ferrix/memory/allocHooks.h"
#include "ferrix/ps/IParticleContext.h"
#include "ferrix/ps/PDBox.h"
#include "ferrix/ps/PDCylinder.h"
#include "ferrix/ps/PDSphere.h"

#include <memory>

namespace ferrix::ps
{

/// Where new particles start: a box, sphere or cylinder domain built at every init from
/// "EmitterType" (0 box, 1 sphere, 2 cylinder; any other value gives the box), "RadiusLength",
/// "Width" and "Height", and placed by the system's world matrix at every update unless the
/// particles live in the emitter's own space.
template <class P>
class PEmitterModel : public virtual IParticleContext<P>
{
public:
    using typename IParticleContext<P>::ParticleItt;

    PEmitterModel()
        : domain(new (memory::EMH_DEFAULT)
                     PDBox(core::vector3df(-1.0f, -1.0f, -1.0f), core::vector3df(1.0f, 1.0f, 1.0f)))
    {
        this->registerPParameter(emitterType, "EmitterType");
        this->registerPParameter(radiusLength, "RadiusLength");
        this->registerPParameter(width, "Width");
        this->registerPParameter(height, "Height");
    }

    /// Replaces the domain: a box width x height x radiusLength, a sphere of radius
    /// radiusLength or a cylinder of height and radius radiusLength, centred on the origin.
    void initPEmitterModel() override
    {
        domain.reset();
        switch (emitterType)
        {
            case 1:
                domain.reset(new (memory::EMH_DEFAULT)
                                 PDSphere(core::vector3df(0.0f, 0.0f, 0.0f), radiusLength, 0.0f));
                break;
            case 2:
                domain.reset(new (memory::EMH_DEFAULT) PDCylinder(height, radiusLength));
                break;
            default:
                domain.reset(new (memory::EMH_DEFAULT) PDBox(width, height, radiusLength));
                break;
        }
    }

    /// Places the domain (also for an empty range), then draws each new particle's position.
    void initPPosition(ParticleItt first, ParticleItt last) override
    {
        PSRandom& random = this->getPRand();
        const core::CMatrix4<core::f32>* world = this->getWorldMatrixPtr();
        if (!this->localSpace && world != nullptr)
        {
            domain->transform(*world);
        }
        for (ParticleItt p = first; p != last; ++p)
        {
            p->position = domain->generate(random);
        }
    }

    std::unique_ptr<PDomain> domain;
    core::s32 emitterType = 0;
    /// Sphere and cylinder radius, box depth (z).
    core::f32 radiusLength = 2.0f;
    /// Box width (x).
    core::f32 width = 2.0f;
    /// Box and cylinder height (y).
    core::f32 height = 2.0f;
};

}  // namespace ferrix::ps
