#pragma once

#include "ferrix/ps/IParticleContext.h"
#include "ferrix/ps/truncate.h"

#include <algorithm>
#include <cstddef>

namespace ferrix::ps
{

/// Appends n default records to particles, capped at maximum live particles when maximum is
/// above 0 (a lowered maximum cuts the storage); the first new record, or the end when none was
/// appended.
template <class Array>
typename Array::iterator appendBirths(Array& particles, core::s32 n, core::s32 maximum)
{
    if (n <= 0)
    {
        return particles.end();
    }
    const auto count = static_cast<core::s64>(particles.size());
    core::s64 total = count + n;
    if (maximum > 0 && total > maximum)
    {
        total = maximum;
    }
    particles.resize(static_cast<std::size_t>(total));
    return total > count ? particles.begin() + count : particles.end();
}

/// Most particles whose room is reserved at init; a larger maximum (from a damaged or hostile
/// scene file, say) grows the storage as particles are born instead of claiming it all at once.
constexpr std::size_t MAX_RESERVED_PARTICLES = 1u << 16;

/// Empties particles and reserves room for maximum of them (none for 0 or less), at most
/// MAX_RESERVED_PARTICLES.
template <class Array>
void resetForBirths(Array& particles, core::s32 maximum)
{
    particles.clear();
    particles.reserve(
        std::min(static_cast<std::size_t>(std::max(maximum, 0)), MAX_RESERVED_PARTICLES));
}

/// Births of a first-generation system: "BirthRate" particles per second, the fractions carried
/// from one update to the next, up to "MaxParticles" live particles (0, or a negative value, is
/// no limit). Births the maximum refuses are lost.
template <class P>
class PGenerationModel : public virtual IParticleContext<P>
{
public:
    using typename IParticleContext<P>::ParticleItt;

    PGenerationModel()
    {
        this->registerPParameter(birthRate, "BirthRate");
        this->registerPParameter(maxParticles, "MaxParticles");
    }

    /// Empties the storage and reserves room for the maximum, so updates within it do not
    /// allocate.
    void initGenerationModel() override
    {
        birthAccumulator = 0.0f;
        resetForBirths(this->particles, maxParticles);
    }

    ParticleItt generateParticles() override
    {
        const core::f32 a = birthAccumulator + this->deltaTime * birthRate;
        const core::s32 n = truncate(a);
        birthAccumulator = a - static_cast<core::f32>(n);
        return appendBirths(this->particles, n, maxParticles);
    }

    core::f32 birthRate = 1.0f;
    core::s32 maxParticles = 1;
    core::f32 birthAccumulator = 0.0f;
};

}  // namespace ferrix::ps
