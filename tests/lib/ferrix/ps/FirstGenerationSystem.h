#pragma once

#include "ferrix/ps/IParticleSystem.h"
#include "ferrix/ps/PColorModel.h"
#include "ferrix/ps/PEmitterModel.h"
#include "ferrix/ps/PGenerationModel.h"
#include "ferrix/ps/PLifeModel.h"
#include "ferrix/ps/PMotionModel.h"
#include "ferrix/ps/PSizeModel.h"
#include "ferrix/ps/PSpinModel.h"
#include "ferrix/ps/SParticle.h"

namespace testing_support
{

/// Stands in for the forces model until forces exist: no force acts.
template <class P>
class NoForcesModel : public virtual ferrix::ps::IParticleContext<P>
{
public:
    using typename ferrix::ps::IParticleContext<P>::ParticleItt;
    void initPForcesModel() override {}
    void initPForces(ParticleItt, ParticleItt) override {}
    void applyPForces(ParticleItt, ParticleItt) override {}
};

/// Stands in for the render data model until billboards are baked: nothing is prepared.
template <class P>
class NoRenderDataModel : public virtual ferrix::ps::IParticleContext<P>
{
public:
    using typename ferrix::ps::IParticleContext<P>::ParticleItt;
    void initPRenderDataModel() override {}
    void initPRenderData(ParticleItt, ParticleItt) override {}
    void applyPRenderData(ParticleItt, ParticleItt) override {}
};

/// A first-generation system composed of every first-generation model, without forces and
/// render data.
class FirstGenerationSystem final : public ferrix::ps::IParticleSystem<ferrix::ps::SParticle>,
                                    public ferrix::ps::PGenerationModel<ferrix::ps::SParticle>,
                                    public ferrix::ps::PEmitterModel<ferrix::ps::SParticle>,
                                    public ferrix::ps::PLifeModel<ferrix::ps::SParticle>,
                                    public ferrix::ps::PSizeModel<ferrix::ps::SParticle>,
                                    public ferrix::ps::PColorModel<ferrix::ps::SParticle>,
                                    public ferrix::ps::PSpinModel<ferrix::ps::SParticle>,
                                    public ferrix::ps::PMotionModel<ferrix::ps::SParticle>,
                                    public NoForcesModel<ferrix::ps::SParticle>,
                                    public NoRenderDataModel<ferrix::ps::SParticle>
{
public:
    /// Sets the float, integer or vector parameter called name (which must exist).
    template <class T>
    void set(const char* name, T value)
    {
        *getParameter<T>(name) = value;
    }
    /// update with white.
    void step(ferrix::core::f32 time)
    {
        ferrix::video::SColor white(255, 255, 255, 255);
        update(time, white);
    }
};

}  // namespace testing_support
