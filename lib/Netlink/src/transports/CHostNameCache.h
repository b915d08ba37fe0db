#pragma once

#include "Netlink/CNetworkId.h"

#include <cstdint>
#include <memory>
#include <string>

/// The host name of an IPv4 address (network byte order) by a reverse lookup, which may wait
/// on the network; empty when it has none.
[[nodiscard]] std::string LookUpHostName(std::uint32_t networkAddress);

/// Host names of peers, looked up on a thread of the cache's own: a reverse lookup may wait
/// seconds on an unreachable name server, so callers on the game or receiver thread never
/// wait for one. Any thread.
class CHostNameCache
{
public:
    CHostNameCache();
    /// Stops the lookup thread; a lookup still running ends on its own.
    ~CHostNameCache();
    CHostNameCache(const CHostNameCache&) = delete;
    CHostNameCache& operator=(const CHostNameCache&) = delete;

    /// The host name of the id's UDP (else TCP) address when it is known; otherwise the dotted
    /// address, a lookup is started and resolved is false. Empty for an id without an address.
    [[nodiscard]] std::string Lookup(const CNetworkId& id, bool& resolved);

private:
    struct State;
    /// The lookup thread; owns the heap copy of the state pointer it is given.
    static void* RunLookups(void* argument);
    std::shared_ptr<State> m_state;
};
