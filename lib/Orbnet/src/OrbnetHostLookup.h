#pragma once

#include "Orbnet/OrbnetSocket.h"

#include <atomic>
#include <string>
#include <thread>

/// One host-name look-up on a thread of its own, which puts the answer into the host cache.
/// The owner polls the cache; destruction waits for the resolver to return.
class OrbnetHostLookup
{
public:
    /// Starts resolving name into cache (not owned; must outlive the look-up).
    OrbnetHostLookup(OrbnetHostCache& cache, const std::string& name);
    ~OrbnetHostLookup();
    OrbnetHostLookup(const OrbnetHostLookup&) = delete;
    OrbnetHostLookup& operator=(const OrbnetHostLookup&) = delete;

    /// Whether the resolver has answered (either way).
    [[nodiscard]] bool IsDone() const { return m_done.load(std::memory_order_acquire); }
    /// The answer once done: true with entry filled when the name resolved.
    [[nodiscard]] bool GetAnswer(OrbnetHostEntry& entry) const;

private:
    std::atomic<bool> m_done{false};
    bool m_resolved = false;
    OrbnetHostEntry m_entry;
    std::thread m_thread;
};
