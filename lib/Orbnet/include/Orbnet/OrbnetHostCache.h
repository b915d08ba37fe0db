#pragma once

#include "Orbnet/OrbnetSocket.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>

/// A cache of the first four host names resolved, shared by the sockets given it and by their
/// look-up threads: look-up, resolution and insertion happen under one lock. Any thread.
class OrbnetHostCache
{
public:
    static constexpr int CAPACITY = 4;
    /// Names longer than this are refused.
    static constexpr std::size_t MAX_NAME_CHARS = 1024;

    /// Answers a name with its IPv4 address; false when it does not resolve. Called under no
    /// lock of the cache, from any thread.
    using Resolver = std::function<bool(const char* name, std::array<std::uint8_t, 4>& address)>;

    /// resolver null: the system's resolver.
    explicit OrbnetHostCache(Resolver resolver = nullptr);
    OrbnetHostCache(const OrbnetHostCache&) = delete;
    OrbnetHostCache& operator=(const OrbnetHostCache&) = delete;

    /// The process-wide cache of the game's client.
    [[nodiscard]] static OrbnetHostCache& Shared();

    /// The cached entry for name, or the resolver's answer (cached while there is room); false
    /// for a null, overlong or unresolvable name.
    [[nodiscard]] bool Resolve(const char* name, OrbnetHostEntry& entry);
    /// The cached entry for name only; false when it has none.
    [[nodiscard]] bool Find(const char* name, OrbnetHostEntry& entry) const;
    /// Whether name has an entry of its own.
    [[nodiscard]] bool IsCached(const char* name) const;
    /// Forgets every entry.
    void Clear();

private:
    /// The entry for name, or null; m_lock must be held.
    const OrbnetHostEntry* FindLocked(const char* name) const;

    mutable std::mutex m_lock;
    Resolver m_resolver;
    std::array<OrbnetHostEntry, CAPACITY> m_host;
    int m_count = 0;
};
