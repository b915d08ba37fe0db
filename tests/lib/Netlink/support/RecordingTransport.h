#pragma once

#include "Netlink/CTransport.h"

#include <mutex>
#include <vector>

/// A transport that records what it is asked to send and counts its own deletion.
class RecordingTransport : public CTransport
{
public:
    struct Sent
    {
        CNetworkId m_to;
        std::vector<char> m_bytes;
    };

    RecordingTransport(tTRANSPORT_TYPE type, int* deletions, std::uint32_t flags = 0)
        : CTransport(flags), m_type(type), m_deletions(deletions)
    {
    }
    ~RecordingTransport() override
    {
        if (m_deletions != nullptr)
        {
            ++*m_deletions;
        }
    }

    int Send(CNetworkId& to, const void* data, int length) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const char* bytes = static_cast<const char*>(data);
        m_sent.push_back({to, std::vector<char>(bytes, bytes + length)});
        return length;
    }
    int Receive(const CReceiveBudget&) override { return 0; }
    CNetworkId GetLocalNetworkId() override { return m_local; }
    CNetworkId GetPeerNetworkId() override { return m_peer; }
    tTRANSPORT_TYPE GetType() override { return m_type; }
    bool IsConnected() override { return true; }
    bool IsConnectedTo(CNetworkId& id) override { return m_connectedToAll || m_peer.Matches(id); }
    bool CanDisconnectFrom(CNetworkId& id) override { return m_peer.Matches(id); }

    std::vector<Sent> TakeSent()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::move(m_sent);
    }

    bool m_connectedToAll = false;
    CNetworkId m_local;
    CNetworkId m_peer;

private:
    tTRANSPORT_TYPE m_type;
    int* m_deletions;
    std::mutex m_mutex;
    std::vector<Sent> m_sent;
};
