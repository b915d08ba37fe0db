#pragma once

#include "zell/ZellEngine.h"

#include <chrono>
#include <cstdint>
#include <thread>

/// Emitter passes that take in a volume change and run its fade: one to take it in, one per
/// millisecond of the 51 ms fade, and one to spare.
constexpr std::uint64_t VOLUME_FADE_PASSES = 53;

/// Whether holds() is true by the time the running sound engine has ended passes more emitter
/// passes: true as soon as it holds, its answer after the last of them otherwise. The engine
/// takes a change in at the first pass that starts after it, so two passes see a play or a
/// stop without a fade; a loaded machine only makes the passes come later, never fewer. The
/// wait is on the engine's passes alone: a build whose engine stops passing is ended by the
/// test's time limit.
template <typename Holds>
bool HoldsWithinEmitterPasses(std::uint64_t passes, Holds holds)
{
    const zell::ZellEngine* engine = zell::ZellEngine::s_zellEngine;
    if (engine == nullptr)
    {
        return holds();
    }
    const std::uint64_t last = engine->GetEmitterPassCount() + passes;
    for (;;)
    {
        const bool ended = engine->GetEmitterPassCount() >= last;
        if (holds())
        {
            return true;
        }
        if (ended)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
