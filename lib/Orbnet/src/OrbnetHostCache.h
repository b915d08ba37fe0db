#pragma once

#include "Orbnet/OrbnetSocket.h"

/// The process-wide cache of the first four host names resolved, shared by every socket and
/// thread: look-up, resolution and insertion happen under one lock.
class OrbnetHostCache
{
public:
    static constexpr int CAPACITY = 4;
    /// Names longer than this are refused.
    static constexpr std::size_t MAX_NAME_CHARS = 1024;

    /// The cached entry for name, or the resolver's IPv4 answer (cached while there is room);
    /// false for a null, overlong or unresolvable name. Any thread.
    [[nodiscard]] static bool Resolve(const char* name, OrbnetHostEntry& entry);
    /// Whether name has an entry of its own. Any thread.
    [[nodiscard]] static bool IsCached(const char* name);
};
