#include "Orbnet/OrbnetHostCache.h"

#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace
{

bool AskSystemResolver(const char* name, std::array<std::uint8_t, 4>& address)
{
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &results) != 0 || results == nullptr)
    {
        return false;
    }
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(results->ai_addr);
    std::memcpy(address.data(), &v4->sin_addr, address.size());
    freeaddrinfo(results);
    return true;
}

}  // namespace

OrbnetHostCache::OrbnetHostCache(Resolver resolver)
    : m_resolver(resolver != nullptr ? std::move(resolver) : Resolver(AskSystemResolver))
{
}

OrbnetHostCache& OrbnetHostCache::Shared()
{
    static OrbnetHostCache s_shared;
    return s_shared;
}

const OrbnetHostEntry* OrbnetHostCache::FindLocked(const char* name) const
{
    for (int index = 0; index < m_count; ++index)
    {
        if (m_host[index].name == name)
        {
            return &m_host[index];
        }
    }
    return nullptr;
}

bool OrbnetHostCache::Resolve(const char* name, OrbnetHostEntry& entry)
{
    if (name == nullptr || *name == '\0' || std::strlen(name) > MAX_NAME_CHARS)
    {
        return false;
    }
    if (Find(name, entry))
    {
        return true;
    }
    // The resolver may wait for seconds: readers of the cache must not wait with it.
    std::array<std::uint8_t, 4> address = {};
    if (!m_resolver(name, address))
    {
        return false;
    }
    const std::lock_guard<std::mutex> guard(m_lock);
    if (const OrbnetHostEntry* cached = FindLocked(name))
    {
        entry = *cached;
        return true;
    }
    entry.name = name;
    entry.address = address;
    if (m_count < CAPACITY)
    {
        m_host[m_count++] = entry;
    }
    return true;
}

bool OrbnetHostCache::Find(const char* name, OrbnetHostEntry& entry) const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    const OrbnetHostEntry* cached = name != nullptr ? FindLocked(name) : nullptr;
    if (cached != nullptr)
    {
        entry = *cached;
    }
    return cached != nullptr;
}

bool OrbnetHostCache::IsCached(const char* name) const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return name != nullptr && FindLocked(name) != nullptr;
}

void OrbnetHostCache::Clear()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    m_host = {};
    m_count = 0;
}
