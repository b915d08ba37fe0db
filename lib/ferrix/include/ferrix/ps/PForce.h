#pragma once

#include "ferrix/core/types.h"
#include "ferrix/ps/IParticleContext.h"

#include <utility>

namespace ferrix::ps
{

/// Force priorities: gravity and wind act before deflectors.
enum E_FORCE_PRIORITY : core::s32
{
    EFP_FIELD = 0,
    EFP_DEFLECTOR = 1
};

/// One force acting on the particles of a system over record P, held and deleted by the
/// system's forces model. id is the address of the force node's parameter block: two forces
/// with the same id are the same force.
template <class P>
class PForce
{
public:
    PForce(const void* forceId, core::s32 forcePriority) : id(forceId), priority(forcePriority) {}
    PForce(const PForce&) = delete;
    PForce& operator=(const PForce&) = delete;
    virtual ~PForce() = default;

    /// Acts on the particles [first, last) of context's system.
    virtual void apply(typename IParticleContext<P>::ParticleItt first,
                       typename IParticleContext<P>::ParticleItt last,
                       IParticleContext<P>* context) = 0;

    const void* id;
    core::s32 priority;
};

/// A force carrying one kernel (PGravity, PWind, PDeflector) over the node's parameters.
template <class P, class Kernel>
class PForceProxy final : public PForce<P>
{
public:
    PForceProxy(core::s32 forcePriority, Kernel forceKernel)
        : PForce<P>(forceKernel.parameters, forcePriority), kernel(std::move(forceKernel))
    {
    }

    void apply(typename IParticleContext<P>::ParticleItt first,
               typename IParticleContext<P>::ParticleItt last,
               IParticleContext<P>* context) override
    {
        kernel.apply(first, last, *context);
    }

    Kernel kernel;
};

/// Ascending priority, strict; the forces model sorts with it stably, so forces of equal
/// priority act in the order they were added.
struct SortPriorityForce
{
    template <class Force>
    bool operator()(const Force& a, const Force& b) const
    {
        return a->priority < b->priority;
    }
};

}  // namespace ferrix::ps
