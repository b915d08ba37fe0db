#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// One device's peer-to-peer session: devices nearby see one another under a display name,
/// connect and exchange data. Peers are named by 32-bit ids; 0 is no peer. The session
/// reports what happens to its listener (the controller that made it), on its own thread.
class CPeerSession
{
public:
    /// Peer states as the session reports them.
    static constexpr int STATE_AVAILABLE = 0;
    static constexpr int STATE_UNAVAILABLE = 1;
    static constexpr int STATE_CONNECTED = 2;
    static constexpr int STATE_DISCONNECTED = 3;
    static constexpr int STATE_CONNECTING = 4;

    virtual ~CPeerSession() = default;

    [[nodiscard]] virtual std::uint32_t GetLocalPeerId() = 0;
    /// The peers currently in state.
    [[nodiscard]] virtual std::vector<std::uint32_t> GetPeersWithState(int state) = 0;
    /// The peer's display name; empty when the session knows none.
    [[nodiscard]] virtual std::string GetDisplayName(std::uint32_t peer) = 0;
    /// Starts connecting; false when the attempt could not start.
    virtual bool ConnectToPeer(std::uint32_t peer, double timeoutSeconds) = 0;
    virtual void CancelConnect(std::uint32_t peer) = 0;
    virtual void DisconnectPeer(std::uint32_t peer) = 0;
    virtual void DisconnectFromAllPeers() = 0;
    /// Advertises this device (or stops).
    virtual void SetAvailable(bool available) = 0;
    /// Sends to the listed peers, or to every connected peer when peers is null, in the
    /// session's reliable or unreliable data mode; false when the session refused.
    virtual bool SendData(const std::vector<std::uint32_t>* peers, const void* data, int length,
                          bool reliableMode) = 0;
    /// Stops reporting; once it returns, no report of this session is running or will run.
    /// Called before the session is destroyed.
    virtual void Shutdown() {}
};

/// What a session reports to: the controller that made it. Called on the session's thread.
class CPeerSessionListener
{
public:
    virtual void OnPeerStateChanged(std::uint32_t peer, int sessionState) = 0;
    /// A peer asked to connect and the session accepted it (or refused: a failure).
    virtual void OnConnectionRequest(std::uint32_t peer, bool accepted) = 0;
    virtual void OnConnectionFailed(std::uint32_t peer) = 0;
    virtual void OnSessionFailed() = 0;
    /// A packet arrived: class byte and payload.
    virtual void OnData(std::uint32_t peer, const char* data, int length) = 0;

protected:
    ~CPeerSessionListener() = default;
};

/// Makes the session of a device that reports to listener, under a session id and a display
/// name; null when it cannot.
using PeerSessionFactory = std::function<std::unique_ptr<CPeerSession>(
    CPeerSessionListener& listener, const std::string& sessionId, const std::string& displayName)>;

/// Installs what makes the process's sessions (the platform's); null removes it. Game thread,
/// while no session is starting.
void SetPeerSessionFactory(PeerSessionFactory factory);
/// The installed factory; empty when none is.
[[nodiscard]] const PeerSessionFactory& GetPeerSessionFactory();
