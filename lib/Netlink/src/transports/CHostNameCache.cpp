// The lookups run on one detached thread that shares the cache's state: destroying the cache
// only asks it to stop, so nobody waits for a name server that does not answer.
#include "transports/CHostNameCache.h"

#include "Netlink/CNetLog.h"
#include "Netlink/CTransport.h"

#include <algorithm>
#include <arpa/inet.h>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <pthread.h>

struct CHostNameCache::State
{
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::uint32_t> pending;
    /// Finished lookups by address (network byte order); empty when the name is unknown.
    std::map<std::uint32_t, std::string> names;
    bool stop = false;
    bool running = false;
};

namespace
{

std::string DottedAddress(std::uint32_t networkAddress)
{
    in_addr address{};
    address.s_addr = networkAddress;
    char text[INET_ADDRSTRLEN] = {};
    return inet_ntop(AF_INET, &address, text, sizeof(text)) != nullptr ? text : "";
}

}  // namespace

void* CHostNameCache::RunLookups(void* argument)
{
    const std::unique_ptr<std::shared_ptr<State>> owned(
        static_cast<std::shared_ptr<State>*>(argument));
    State& state = **owned;
    std::unique_lock<std::mutex> guard(state.mutex);
    for (;;)
    {
        state.wake.wait(guard, [&] { return state.stop || !state.pending.empty(); });
        if (state.stop)
        {
            return nullptr;
        }
        const std::uint32_t next = state.pending.front();
        guard.unlock();
        std::string name = LookUpHostName(next);
        guard.lock();
        state.names[next] = std::move(name);
        state.pending.pop_front();
    }
}

std::string LookUpHostName(std::uint32_t networkAddress)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = networkAddress;
    char host[NI_MAXHOST] = {};
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof(address), host,
                    sizeof(host), nullptr, 0, NI_NAMEREQD) != 0)
    {
        return {};
    }
    return host;
}

CHostNameCache::CHostNameCache() : m_state(std::make_shared<State>()) {}

CHostNameCache::~CHostNameCache()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->stop = true;
    m_state->wake.notify_all();
}

std::string CHostNameCache::Lookup(const CNetworkId& id, bool& resolved)
{
    resolved = false;
    std::uint32_t address = 0;
    if ((id.m_transportMask & TransportMaskBit(TRANSPORT_UDP)) != 0)
    {
        address = id.m_udpAddress;
    }
    else if ((id.m_transportMask & TransportMaskBit(TRANSPORT_TCP)) != 0)
    {
        address = id.m_tcpAddress;
    }
    if (address == 0)
    {
        return {};
    }
    State& state = *m_state;
    std::lock_guard<std::mutex> lock(state.mutex);
    const auto known = state.names.find(address);
    if (known != state.names.end())
    {
        resolved = !known->second.empty();
        return resolved ? known->second : DottedAddress(address);
    }
    if (std::find(state.pending.begin(), state.pending.end(), address) == state.pending.end())
    {
        state.pending.push_back(address);
        state.wake.notify_all();
    }
    if (!state.running)
    {
        auto* shared = new std::shared_ptr<State>(m_state);
        pthread_t thread{};
        if (pthread_create(&thread, nullptr, &RunLookups, shared) != 0)
        {
            delete shared;
            CNetLog::Error("host names: the lookup thread did not start");
        }
        else
        {
            pthread_detach(thread);
            state.running = true;
        }
    }
    return DottedAddress(address);
}
