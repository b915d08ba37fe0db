#pragma once

#include <atomic>

/// The memory-monitor switch of the allocation hooks: while it is on, the hooks report their
/// blocks to the engine's memory monitor. Off at start; the developer console turns it off every
/// frame and nothing turns it on. Any thread may read it.
class FerrixMemoryDebugger
{
public:
    static std::atomic<bool> s_isUsingFerrixMemoryDebugger;
};
