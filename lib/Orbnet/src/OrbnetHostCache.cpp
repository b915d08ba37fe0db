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

}  // namespace

bool OrbnetHostCache::Resolve(const char* name, OrbnetHostEntry& entry)
{
    if (name == nullptr || *name == '\0' || std::strlen(name) > MAX_NAME_CHARS)
    {
        return false;
    }
    const std::lock_guard<std::mutex> guard(l_lock);
    for (int index = 0; index < l_count; ++index)
    {
        if (l_host[index].name == name)
        {
            entry = l_host[index];
            return true;
        }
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
