#pragma once

#include "ferrix/memory/allocHooks.h"
#include "ferrix/ps/IParticleSystem.h"

#include <memory>

namespace ferrix::ps
{

/// A particle system over record P composed of one model of each kind, all sharing the one
/// context. Bases are built in this order (each model registering its named parameters) and
/// destroyed in reverse.
template <class P, class Generation, class Size, class Color, class Emitter, class Motion,
          class Forces, class Spin, class Life, class RenderData>
class PSMixin final : public IParticleSystem<P>,
                      public Generation,
                      public Size,
                      public Color,
                      public Emitter,
                      public Motion,
                      public Forces,
                      public Spin,
                      public Life,
                      public RenderData
{
public:
    ~PSMixin() override = default;
};

/// The factory of particle systems; no state.
class PSManager
{
public:
    /// The one manager.
    static PSManager& getInstance()
    {
        static PSManager instance;
        return instance;
    }

    /// A new system composed of the given models, its parameters at their defaults; the caller
    /// owns it, sets its parameters and worldMatrix, calls init() once and update every frame.
    template <class P, class Generation, class Size, class Color, class Emitter, class Motion,
              class Forces, class Spin, class Life, class RenderData>
    std::unique_ptr<IParticleSystem<P>> createParticleSystem() const
    {
        return std::unique_ptr<IParticleSystem<P>>(
            new (memory::EMH_DEFAULT) PSMixin<P, Generation, Size, Color, Emitter, Motion, Forces,
                                              Spin, Life, RenderData>());
    }

private:
    PSManager() = default;
};

}  // namespace ferrix::ps
