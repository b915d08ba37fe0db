// A device of the peer hub. A reader thread takes the hub's messages and reports them to the
// controller that made the session; the peer table it keeps is what the controller asks
// about on other threads, so it sits under a lock that is never held while reporting.
#include "platform/HubPeerSession.h"

#include "PeerHubWire.h"

#include "base/CNetLog.h"
#include "base/CPeerSession.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace platform
{

namespace wire = hubwire;

namespace
{

class HubPeerSession final : public CPeerSession
{
public:
    HubPeerSession(CPeerSessionListener& controller, int socket, std::uint32_t peerId)
        : m_controller(controller), m_socket(socket), m_peerId(peerId)
    {
        m_reader = std::thread([this] { Read(); });
    }
    ~HubPeerSession() override
    {
        Shutdown();
        close(m_socket);
    }
    HubPeerSession(const HubPeerSession&) = delete;
    HubPeerSession& operator=(const HubPeerSession&) = delete;

    std::uint32_t GetLocalPeerId() override { return m_peerId; }

    std::vector<std::uint32_t> GetPeersWithState(int state) override
    {
        std::vector<std::uint32_t> peers;
        std::lock_guard lock(m_mutex);
        for (const auto& [peer, known] : m_peers)
        {
            if (known.state == state)
            {
                peers.push_back(peer);
            }
        }
        return peers;
    }

    std::string GetDisplayName(std::uint32_t peer) override
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_peers.find(peer);
        return found != m_peers.end() ? found->second.name : std::string();
    }

    bool ConnectToPeer(std::uint32_t peer, double) override
    {
        SetState(peer, STATE_CONNECTING);
        return wire::Send(m_socket, wire::Writer(wire::CONNECT).U32(peer), "a connect");
    }

    void CancelConnect(std::uint32_t peer) override
    {
        SetState(peer, STATE_AVAILABLE);
        static_cast<void>(wire::Send(m_socket, wire::Writer(wire::CANCEL).U32(peer), "a cancel"));
    }

    void DisconnectPeer(std::uint32_t peer) override
    {
        static_cast<void>(
            wire::Send(m_socket, wire::Writer(wire::DISCONNECT).U32(peer), "a disconnect"));
    }

    void DisconnectFromAllPeers() override
    {
        static_cast<void>(
            wire::Send(m_socket, wire::Writer(wire::DISCONNECT).U32(0), "a disconnect"));
    }

    void SetAvailable(bool available) override
    {
        static_cast<void>(wire::Send(m_socket, wire::Writer(wire::AVAILABLE).U8(available ? 1 : 0),
                                     "availability"));
    }

    bool SendData(const std::vector<std::uint32_t>* peers, const void* data, int length,
                  bool reliableMode) override
    {
        const std::size_t count = peers != nullptr ? peers->size() : 0;
        if (length < 0 || count > UINT8_MAX ||
            static_cast<std::size_t>(length) + 3 + 4 * count > wire::MAX_MESSAGE_BYTES)
        {
            CNetLog::Error("peer session: %d bytes for %zu peers do not fit a message", length,
                           count);
            return false;
        }
        wire::Writer message(wire::SEND);
        message.U8(reliableMode ? 1 : 0).U8(static_cast<std::uint8_t>(count));
        for (std::size_t i = 0; i < count; ++i)
        {
            message.U32((*peers)[i]);
        }
        message.Bytes(data, static_cast<std::size_t>(length));
        return wire::Send(m_socket, message, "data");
    }

    void Shutdown() override
    {
        if (m_reader.joinable())
        {
            m_stopping = true;
            shutdown(m_socket, SHUT_RDWR);
            m_reader.join();
        }
    }

private:
    struct Peer
    {
        int state = STATE_UNAVAILABLE;
        std::string name;
    };

    void SetState(std::uint32_t peer, int state)
    {
        std::lock_guard lock(m_mutex);
        m_peers[peer].state = state;
    }

    void Read()
    {
        std::uint8_t buffer[wire::MAX_MESSAGE_BYTES];
        for (;;)
        {
            const long length = wire::Receive(m_socket, buffer);
            if (m_stopping)
            {
                return;
            }
            if (length <= 0 || !Dispatch(wire::Reader(buffer, static_cast<std::size_t>(length))))
            {
                break;
            }
        }
        CNetLog::Error("peer session: the hub is gone; every peer is disconnected");
        for (const std::uint32_t peer : GetPeersWithState(STATE_CONNECTED))
        {
            SetState(peer, STATE_DISCONNECTED);
            m_controller.OnPeerStateChanged(peer, STATE_DISCONNECTED);
        }
        m_controller.OnSessionFailed();
    }

    /// Reports one message of the hub; false when it is malformed.
    bool Dispatch(wire::Reader message)
    {
        const std::uint8_t kind = message.U8();
        const std::uint32_t peer = message.U32();
        switch (kind)
        {
            case wire::PEER_STATE:
            {
                const int state = message.U8();
                const std::string name = message.Text();
                if (!message.Ok())
                {
                    break;
                }
                {
                    std::lock_guard lock(m_mutex);
                    Peer& known = m_peers[peer];
                    known.name = name;
                    // Advertising changes say nothing about a connection that stands.
                    const bool linked =
                        known.state == STATE_CONNECTED || known.state == STATE_CONNECTING;
                    if (!linked || (state != STATE_AVAILABLE && state != STATE_UNAVAILABLE))
                    {
                        known.state = state;
                    }
                }
                m_controller.OnPeerStateChanged(peer, state);
                return true;
            }
            case wire::CONNECT_REQUEST:
                if (message.Ok())
                {
                    m_controller.OnConnectionRequest(
                        peer,
                        wire::Send(m_socket, wire::Writer(wire::ACCEPT).U32(peer), "an accept"));
                    return true;
                }
                break;
            case wire::CONNECT_FAILED:
                if (message.Ok())
                {
                    SetState(peer, STATE_DISCONNECTED);
                    m_controller.OnConnectionFailed(peer);
                    return true;
                }
                break;
            case wire::DATA:
                if (message.Ok())
                {
                    m_controller.OnData(peer, reinterpret_cast<const char*>(message.Rest()),
                                        static_cast<int>(message.Left()));
                    return true;
                }
                break;
            default:
                break;
        }
        CNetLog::Error("peer session: a malformed message of kind %u from the hub", kind);
        return false;
    }

    CPeerSessionListener& m_controller;
    const int m_socket;
    const std::uint32_t m_peerId;
    std::mutex m_mutex;
    std::map<std::uint32_t, Peer> m_peers;
    std::atomic<bool> m_stopping{false};
    std::thread m_reader;
};

}  // namespace

bool PeerHubAnswers(const std::string& path)
{
    const int hub = wire::ConnectToHub(path);
    if (hub < 0)
    {
        return false;
    }
    close(hub);
    return true;
}

bool UsePeerHub(const std::string& path)
{
    const char* fromEnvironment = std::getenv("CRAGFALL_PEER_HUB");
    const std::string hub = !path.empty() ? path : (fromEnvironment ? fromEnvironment : "");
    if (hub.empty())
    {
        CNetLog::Error("peer session: no hub path given and CRAGFALL_PEER_HUB is not set");
        return false;
    }
    SetPeerSessionFactory(
        [hub](CPeerSessionListener& controller, const std::string& sessionId,
              const std::string& displayName) -> std::unique_ptr<CPeerSession>
        {
            std::uint32_t peerId = 0;
            if (sessionId.size() > wire::MAX_SESSION_BYTES)
            {
                CNetLog::Error("peer session: session id \"%s\" is too long", sessionId.c_str());
                return nullptr;
            }
            const std::string name = displayName.substr(0, wire::MAX_NAME_BYTES);
            const int socket = wire::Join(hub, wire::Writer(wire::HELLO).Text(name).Text(sessionId),
                                          "session \"" + sessionId + "\"", peerId);
            if (socket < 0)
            {
                return nullptr;
            }
            return std::make_unique<HubPeerSession>(controller, socket, peerId);
        });
    return true;
}

}  // namespace platform
