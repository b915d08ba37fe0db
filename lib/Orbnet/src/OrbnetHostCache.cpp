#include "OrbnetHostCache.h"

#include <cstring>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace
{

std::mutex l_lock;
std::array<OrbnetHostEntry, OrbnetHostCache::CAPACITY> l_host;
int l_count = 0;

bool AskResolver(const char* name, OrbnetHostEntry& entry)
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
    entry.name = name;
    std::memcpy(entry.address.data(), &v4->sin_addr, entry.address.size());
    freeaddrinfo(results);
    return true;
}

/// The entry for name, or null; l_lock must be held.
const OrbnetHostEntry* FindLocked(const char* name)
{
    for (int index = 0; index < l_count; ++index)
    {
        if (l_host[index].name == name)
        {
            return &l_host[index];
        }
    }
    return nullptr;
}

}  // namespace

bool OrbnetHostCache::Resolve(const char* name, OrbnetHostEntry& entry)
{
    if (name == nullptr || *name == '\0' || std::strlen(name) > MAX_NAME_CHARS)
    {
        return false;
    }
    const std::lock_guard<std::mutex> guard(l_lock);
    if (const OrbnetHostEntry* cached = FindLocked(name))
    {
        entry = *cached;
        return true;
    }
    if (!AskResolver(name, entry))
    {
        return false;
    }
    if (l_count < CAPACITY)
    {
        l_host[l_count++] = entry;
    }
    return true;
}

bool OrbnetHostCache::IsCached(const char* name)
{
    const std::lock_guard<std::mutex> guard(l_lock);
    return name != nullptr && FindLocked(name) != nullptr;
}
