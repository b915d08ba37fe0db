#pragma once

#include "Netlink/CConnectionManager.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

/// Collects the frames routed to address receivers of chosen frame types, from any thread. One
/// log at a time.
class FrameLog
{
public:
    struct Frame
    {
        tPACKET_TYPE m_type;
        CNetworkId m_from;
        std::string m_payload;
    };

    /// Registers the log's receiver for each type; the destructor unregisters them.
    explicit FrameLog(std::vector<tPACKET_TYPE> types) : m_types(std::move(types))
    {
        s_current = this;
        const auto receivers = MakeReceivers(std::make_index_sequence<PACKET_TYPE_COUNT>());
        for (tPACKET_TYPE type : m_types)
        {
            CConnectionManager::RegisterPacketType(type, PROTOCOL_UNRELIABLE, receivers[type]);
        }
    }
    ~FrameLog()
    {
        for (tPACKET_TYPE type : m_types)
        {
            CConnectionManager::UnregisterPacketType(type);
        }
        s_current = nullptr;
    }
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    std::vector<Frame> Frames()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    std::size_t Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames.size();
    }
    /// Blocks until the log holds at least count frames, woken by each arrival rather than by
    /// polling; false after timeoutMs without them.
    bool WaitForCount(std::size_t count, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return m_frames.size() >= count; });
    }

private:
    template <std::size_t... TYPES>
    static std::array<CConnectionManager::AddressCallback, sizeof...(TYPES)> MakeReceivers(
        std::index_sequence<TYPES...>)
    {
        return std::array<CConnectionManager::AddressCallback, sizeof...(TYPES)>{
            &Receive<static_cast<tPACKET_TYPE>(TYPES)>...};
    }

    template <tPACKET_TYPE TYPE>
    static void Receive(CNetworkId& from, char* data, int length)
    {
        if (s_current != nullptr)
        {
            {
                std::lock_guard<std::mutex> lock(s_current->m_mutex);
                s_current->m_frames.push_back({TYPE, from, std::string(data, data + length)});
            }
            s_current->m_arrived.notify_all();
        }
    }

    std::vector<tPACKET_TYPE> m_types;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<Frame> m_frames;
    static inline FrameLog* s_current = nullptr;
};
