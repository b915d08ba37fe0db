#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/scene/SParticle.h"
#include "scene/particleSupport.h"

#include <algorithm>
#include <vector>

namespace ferrix::scene
{

/// The parameters every classic emitter kind shares, their accessors, the birth of a particle
/// from them and the attributes of the point and box kinds. Interface is the kind's interface.
template <class Interface>
class CParticleEmitterBase : public Interface
{
public:
    CParticleEmitterBase(const core::vector3df& direction, core::u32 minParticlesPerSecond,
                         core::u32 maxParticlesPerSecond, const video::SColor& minStartColor,
                         const video::SColor& maxStartColor, core::u32 lifeTimeMin,
                         core::u32 lifeTimeMax, core::s32 maxAngleDegrees)
        : Direction(direction),
          MinParticlesPerSecond(minParticlesPerSecond),
          MaxParticlesPerSecond(maxParticlesPerSecond),
          MinStartColor(minStartColor),
          MaxStartColor(maxStartColor),
          MinLifeTime(lifeTimeMin),
          MaxLifeTime(lifeTimeMax),
          MaxAngleDegrees(maxAngleDegrees)
    {
    }

    void setDirection(const core::vector3df& direction) override { Direction = direction; }
    void setMinParticlesPerSecond(core::u32 count) override { MinParticlesPerSecond = count; }
    void setMaxParticlesPerSecond(core::u32 count) override { MaxParticlesPerSecond = count; }
    void setMinStartColor(const video::SColor& color) override { MinStartColor = color; }
    void setMaxStartColor(const video::SColor& color) override { MaxStartColor = color; }
    const core::vector3df& getDirection() const override { return Direction; }
    core::u32 getMinParticlesPerSecond() const override { return MinParticlesPerSecond; }
    core::u32 getMaxParticlesPerSecond() const override { return MaxParticlesPerSecond; }
    const video::SColor& getMinStartColor() const override { return MinStartColor; }
    const video::SColor& getMaxStartColor() const override { return MaxStartColor; }
    core::u32 getMinLifeTime() const override { return MinLifeTime; }
    core::u32 getMaxLifeTime() const override { return MaxLifeTime; }
    core::s32 getMaxAngleDegrees() const override { return MaxAngleDegrees; }

protected:
    /// Adds the elapsed time and returns how many particles are due now (0 while less than a
    /// period has passed); a due emission restarts the time and drops what is left over. single
    /// limits the amount to one.
    core::u32 takeDue(core::u32 timeSinceLastCall, bool single)
    {
        Time += timeSinceLastCall;
        core::f32 perSecond = static_cast<core::f32>(MinParticlesPerSecond);
        if (MinParticlesPerSecond != MaxParticlesPerSecond)
        {
            perSecond += static_cast<core::f32>(particles::nextRandom() %
                                                (MaxParticlesPerSecond - MinParticlesPerSecond));
        }
        const core::f32 period = 1000.0f / perSecond;
        if (!(period < static_cast<core::f32>(Time)))
        {
            return 0;
        }
        const core::f32 due = static_cast<core::f32>(Time) / period + 0.5f;
        Time = 0;
        if (single)
        {
            return 1;
        }
        const core::f32 limit = 2.0f * static_cast<core::f32>(MaxParticlesPerSecond);
        return static_cast<core::u32>(std::min(due, limit));
    }

    /// Fills everything but the position of a particle born now: the direction turned about
    /// centre by three random angles, the end of life and the start colour.
    void bear(SParticle& p, core::u32 now, const core::vector3df& centre) const
    {
        p.startTime = now;
        p.vector = Direction;
        if (MaxAngleDegrees != 0)
        {
            particles::turnXY(p.vector, centre, particles::STurn(randomAngle()));
            particles::turnYZ(p.vector, centre, particles::STurn(randomAngle()));
            particles::turnXZ(p.vector, centre, particles::STurn(randomAngle()));
        }
        p.endTime = now + MinLifeTime;
        if (MinLifeTime != MaxLifeTime)
        {
            p.endTime += particles::nextRandom() % (MaxLifeTime - MinLifeTime);
        }
        const core::f32 t =
            std::clamp(static_cast<core::f32>(os::Randomizer::rand() % 100) / 100.0f, 0.0f, 1.0f);
        const auto channel = [t](core::u32 low, core::u32 high)
        {
            const core::f32 v =
                static_cast<core::f32>(low) +
                (static_cast<core::f32>(high) - static_cast<core::f32>(low)) * (1.0f - t);
            return static_cast<core::u32>(std::clamp(v, 0.0f, 255.0f));
        };
        p.color = video::SColor(channel(MinStartColor.getAlpha(), MaxStartColor.getAlpha()),
                                channel(MinStartColor.getRed(), MaxStartColor.getRed()),
                                channel(MinStartColor.getGreen(), MaxStartColor.getGreen()),
                                channel(MinStartColor.getBlue(), MaxStartColor.getBlue()));
        p.startColor = p.color;
        p.startVector = p.vector;
    }

    /// Writes the shared attributes, from "Direction" to "MaxAngleDegrees".
    void writeShared(io::IAttributes* out) const
    {
        out->addVector3d("Direction", Direction, false);
        out->addInt("MinParticlesPerSecond", static_cast<core::s32>(MinParticlesPerSecond), false);
        out->addInt("MaxParticlesPerSecond", static_cast<core::s32>(MaxParticlesPerSecond), false);
        out->addColor("MinStartColor", MinStartColor, false);
        out->addColor("MaxStartColor", MaxStartColor, false);
        out->addInt("MinLifeTime", static_cast<core::s32>(MinLifeTime), false);
        out->addInt("MaxLifeTime", static_cast<core::s32>(MaxLifeTime), false);
        out->addInt("MaxAngleDegrees", MaxAngleDegrees, false);
    }

    /// Reads the shared attributes by name, bringing rates to 1 to 200 with the minimum not
    /// above the maximum, the life range in order and a zero direction to (0, 0.01, 0).
    /// Returns the index of "MaxAngleDegrees".
    core::s32 readShared(io::IAttributes* in)
    {
        Direction = in->getVector3d("Direction");
        if (Direction.getLength() == 0.0f)
        {
            Direction = core::vector3df(0.0f, 0.01f, 0.0f);
        }
        MinParticlesPerSecond = static_cast<core::u32>(in->getInt("MinParticlesPerSecond"));
        MaxParticlesPerSecond = static_cast<core::u32>(in->getInt("MaxParticlesPerSecond"));
        MinParticlesPerSecond = std::max(MinParticlesPerSecond, 1u);
        MaxParticlesPerSecond = std::clamp(MaxParticlesPerSecond, 1u, 200u);
        MinParticlesPerSecond = std::min(MinParticlesPerSecond, MaxParticlesPerSecond);
        MinStartColor = in->getColor("MinStartColor");
        MaxStartColor = in->getColor("MaxStartColor");
        MinLifeTime = static_cast<core::u32>(in->getInt("MinLifeTime"));
        MaxLifeTime = static_cast<core::u32>(in->getInt("MaxLifeTime"));
        MaxAngleDegrees = in->getInt("MaxAngleDegrees");
        MaxLifeTime = std::max(MaxLifeTime, MinLifeTime);
        return in->findAttribute("MaxAngleDegrees");
    }

    core::vector3df Direction;
    core::u32 MinParticlesPerSecond;
    core::u32 MaxParticlesPerSecond;
    video::SColor MinStartColor;
    video::SColor MaxStartColor;
    core::u32 MinLifeTime;
    core::u32 MaxLifeTime;
    core::s32 MaxAngleDegrees;
    /// Milliseconds gathered since the last emission.
    core::u32 Time = 0;

private:
    /// A whole number of degrees from −MaxAngleDegrees to MaxAngleDegrees − 1.
    core::s32 randomAngle() const
    {
        return os::Randomizer::rand() % (2 * MaxAngleDegrees) - MaxAngleDegrees;
    }
};

/// A shape emitter: each due emission places that many particles with place and hands them
/// over from a reused array.
template <class Interface>
class CParticleShapeEmitter : public CParticleEmitterBase<Interface>
{
public:
    using CParticleEmitterBase<Interface>::CParticleEmitterBase;

    core::s32 emitt(core::u32 now, core::u32 timeSinceLastCall, SParticle*& outArray) override
    {
        const core::u32 amount = this->takeDue(timeSinceLastCall, false);
        if (amount == 0)
        {
            return 0;
        }
        Particles.clear();
        for (core::u32 i = 0; i < amount; ++i)
        {
            SParticle p{};
            place(p);
            this->bear(p, now, turnCentre());
            Particles.push_back(p);
        }
        outArray = Particles.data();
        return static_cast<core::s32>(amount);
    }

protected:
    /// Sets the position of a new particle, drawing its shape's random numbers.
    virtual void place(SParticle& p) = 0;
    /// The point the direction is turned about.
    virtual core::vector3df turnCentre() const { return core::vector3df(0.0f, 0.0f, 0.0f); }

    /// A random float r of the engine generator.
    static core::f32 randomFloat() { return static_cast<core::f32>(os::Randomizer::rand()); }

private:
    std::vector<SParticle, core::SAllocator<SParticle>> Particles;
};

}  // namespace ferrix::scene
