#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/ps/IParticleContext.h"
#include "ferrix/ps/PForce.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ferrix::ps
{

/// The forces acting on a system's particles, applied once per update in ascending priority
/// (fields before deflectors; equal priorities in the order they were added). The model owns
/// its forces.
template <class P>
class PForcesModel : public virtual IParticleContext<P>
{
public:
    using typename IParticleContext<P>::ParticleItt;

    core::s32 addPForce(std::unique_ptr<PForce<P>> force) override
    {
        if (force == nullptr)
        {
            return static_cast<core::s32>(forces.size());
        }
        forces.push_back(std::move(force));
        sortPending = true;
        return static_cast<core::s32>(forces.size());
    }

    void removePForce(const PForce<P>* pattern) override
    {
        if (pattern == nullptr)
        {
            return;
        }
        const auto found = std::find_if(forces.begin(), forces.end(),
                                        [pattern](const auto& f) { return f->id == pattern->id; });
        if (found != forces.end())
        {
            forces.erase(found);
            sortPending = true;
        }
    }

    void removePForce(core::s32 index) override
    {
        if (index >= 0 && static_cast<std::size_t>(index) < forces.size())
        {
            forces.erase(forces.begin() + index);
        }
    }

    void initPForcesModel() override { sortIfPending(); }
    void initPForces(ParticleItt, ParticleItt) override {}

    void applyPForces(ParticleItt first, ParticleItt last) override
    {
        sortIfPending();
        for (const auto& force : forces)
        {
            force->apply(first, last, this);
        }
    }

    std::vector<std::unique_ptr<PForce<P>>, core::SAllocator<std::unique_ptr<PForce<P>>>> forces;
    /// The list changed since it was last sorted.
    bool sortPending = false;

private:
    void sortIfPending()
    {
        if (sortPending)
        {
            std::stable_sort(forces.begin(), forces.end(), SortPriorityForce());
            sortPending = false;
        }
    }
};

}  // namespace ferrix::ps
