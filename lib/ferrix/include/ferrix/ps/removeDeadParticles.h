#pragma once

#include <cstddef>
#include <utility>

namespace ferrix::ps
{

/// True while 0 <= age < life (a not-a-number age or life is dead).
template <class P>
bool isAlive(const P& p)
{
    return p.age >= 0.0f && p.age < p.life;
}

/// Partitions particles in place, live ones first, and cuts it to the live count. A hole left
/// by a dead particle takes the live particle nearest the end, so live particles do not keep
/// their order; nothing is shifted, appended or reallocated.
template <class Array>
void removeDeadParticles(Array& particles)
{
    auto front = particles.begin();
    auto back = particles.end();
    std::size_t live = particles.size();
    while (true)
    {
        while (front != back && isAlive(*front))
        {
            ++front;
        }
        if (front == back)
        {
            break;
        }
        do
        {
            --back;
            --live;
        } while (front != back && !isAlive(*back));
        if (front == back)
        {
            break;
        }
        std::swap(*front, *back);
        ++front;
    }
    particles.resize(live);
}

/// The kill test of the second-generation life step: ages a particle by elapsed seconds and
/// returns true when it is then dead. Changes the particle, so test each one once per step.
template <class P>
struct AgeNKillCheck
{
    explicit AgeNKillCheck(float elapsedSeconds) : elapsed(elapsedSeconds) {}
    bool operator()(P& p) const
    {
        p.age += elapsed;
        return !isAlive(p);
    }

    float elapsed;
};

}  // namespace ferrix::ps
