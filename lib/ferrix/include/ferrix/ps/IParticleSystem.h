#pragma once

#include "ferrix/ps/IParticleContext.h"
#include "ferrix/ps/removeDeadParticles.h"

namespace ferrix::ps
{

/// The driving side of a particle system over record P: its random generator, its clock and
/// the fixed order in which init and update walk the models (see IParticleContext). The same
/// seed, parameters and update times reproduce the same particles. Main thread only.
template <class P>
class IParticleSystem : public virtual IParticleContext<P>
{
public:
    using typename IParticleContext<P>::ParticleItt;

    PSRandom& getPRand() override { return random; }
    ~IParticleSystem() override = default;

    /// Restarts: the generator from seed, the clock at 0, every model's init; no particle is
    /// left.
    virtual void init()
    {
        random.reseed(seed);
        this->previousTime = 0.0f;
        this->currentTime = 0.0f;
        this->initGenerationModel();
        this->initPSizeModel();
        this->initPColorModel();
        this->initPEmitterModel();
        this->initPMotionModel();
        this->initPForcesModel();
        this->initPSpinModel();
        this->initPLifeModel();
        this->initPRenderDataModel();
    }

    /// Advances to time (seconds of the owner's clock; a time before the last restarts the
    /// system first): births, birth steps, ageing, removal of the dead, then the update steps.
    /// color goes to the colour model.
    virtual void update(core::f32 time, video::SColor& color)
    {
        if (time - this->currentTime < 0.0f)
        {
            init();
        }
        this->previousTime = this->currentTime;
        this->currentTime = time;
        this->deltaTime = this->currentTime - this->previousTime;

        const ParticleItt first = this->generateParticles();
        const ParticleItt end = this->particles.end();
        this->initPLife(first, end);
        this->initPColor(first, end);
        this->initPSize(first, end);
        this->initPPosition(first, end);
        this->initPForces(first, end);
        this->initPMotion(first, end);
        this->initPSpin(first, end);
        this->initPRenderData(first, end);

        this->applyPLife(this->particles.begin(), this->particles.end());
        removeDeadParticles(this->particles);

        const ParticleItt begin = this->particles.begin();
        const ParticleItt last = this->particles.end();
        this->applyPColor(begin, last, color);
        this->applyPSize(begin, last);
        this->applyPForces(begin, last);
        this->applyPMotion(begin, last);
        this->applyPSpin(begin, last);
        this->applyPRenderData(begin, last);
    }

    const core::CMatrix4<core::f32>* getWorldMatrixPtr() const override { return worldMatrix; }

    PSRandom random;
    /// The value init restores the generator to.
    core::s32 seed = PSRandom::DEFAULT_SEED;
    /// The owner's world transformation, or null; not owned, must outlive its use here.
    const core::CMatrix4<core::f32>* worldMatrix = nullptr;
};

}  // namespace ferrix::ps
