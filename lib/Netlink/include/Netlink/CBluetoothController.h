#pragma once

#include "Netlink/CNetMutex.h"
#include "Netlink/CPeerSession.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

enum _tBLUETOOTH_SESSION
{
    BLUETOOTH_SESSION_NONE = 0,
    BLUETOOTH_SESSION_SERVER = 1,
    BLUETOOTH_SESSION_CLIENT = 2,
    BLUETOOTH_SESSION_PEER = 3,
};

/// A session's peer state plus one; any other value reads as unavailable.
enum _tBluetoothConnectionState
{
    BLUETOOTH_STATE_AVAILABLE = 1,
    BLUETOOTH_STATE_UNAVAILABLE = 2,
    BLUETOOTH_STATE_CONNECTED = 3,
    BLUETOOTH_STATE_DISCONNECTED = 4,
    BLUETOOTH_STATE_CONNECTING = 5,
};

/// 1: every packet goes out in the session's unreliable mode; any other value: reliable.
enum _tBluetoothSendMode
{
    BLUETOOTH_SEND_RELIABLE = 0,
    BLUETOOTH_SEND_UNRELIABLE = 1,
};

/// The one peer-to-peer session of the process: starts it as server or client, connects,
/// sends, and keeps what arrives in per-peer queues, one for each delivery class, until the
/// transports read it. The session reports through the On... operations (its own thread);
/// they raise events on CBluetoothSocketAbstract::s_eventQueue.
///
/// A packet is one class byte (1 reliable, 0 unreliable; a receiver takes any non-zero value as
/// reliable) followed by the payload.
class CBluetoothController final : public CPeerSessionListener
{
public:
    /// Makes the session of a device that reports to the controller, under a session id and a
    /// display name; null when it cannot.
    using SessionFactory = std::function<std::unique_ptr<CPeerSession>(
        CBluetoothController& controller, const std::string& sessionId,
        const std::string& displayName)>;

    static constexpr std::uint32_t MAX_UNRELIABLE_QUEUED = 256;
    /// Reliable packets are not dropped unless a peer floods this many unread ones.
    static constexpr std::uint32_t MAX_RELIABLE_QUEUED = 4096;
    static constexpr int RECEIVE_BUFFER_BYTES = 4096;
    static constexpr std::uint32_t CONNECT_TIMEOUT_MS = 60000;
    static constexpr double SESSION_CONNECT_TIMEOUT_S = 50.0;
    static constexpr double DISCONNECT_TIMEOUT_S = 10.0;
    /// Display name bytes in a peer record, with its terminating zero.
    static constexpr int PEER_RECORD_NAME_BYTES = 256;
    static constexpr int PEER_RECORD_BYTES = PEER_RECORD_NAME_BYTES + 4;

    explicit CBluetoothController(_tBluetoothSendMode mode);
    ~CBluetoothController();
    CBluetoothController(const CBluetoothController&) = delete;
    CBluetoothController& operator=(const CBluetoothController&) = delete;

    /// Installs what makes sessions (SetPeerSessionFactory, for a factory that asks for the
    /// controller itself); without one no session starts.
    static void SetSessionFactory(SessionFactory factory);

    // ---- Session ----

    /// Creates the session in mode; nothing when one exists or no session can be made.
    void Initialize(const std::string& sessionId, _tBLUETOOTH_SESSION mode);
    /// Start (or keep) the session as server / client; 1, or 0 when no session could start.
    int StartServer();
    int StartClient();
    /// Disconnects the pending peers and ends the session.
    void Terminate();
    /// Ends the session without disconnecting.
    void Destroy();
    /// Stops advertising (a client or peer also disconnects); 0 without a session, else 1.
    int CloseConnection();
    /// Cancels a pending attempt or disconnects the peer; 1.
    int DisconnectFrom(std::uint32_t peer);
    int DisconnectFromAllPeers();
    /// Advertising on / off; 0 without a session, else 1.
    int StartBroadcast();
    int EndBroadcast();
    /// 1 when an attempt started; 0 without a client session or while a peer is connected.
    int ConnectToServer(std::uint32_t peer);
    /// Gives up attempts pending for over CONNECT_TIMEOUT_MS (client only).
    void UpdateConnecting();

    // ---- Peers ----

    [[nodiscard]] bool IsServer() const { return m_SessionMode == BLUETOOTH_SESSION_SERVER; }
    [[nodiscard]] bool IsClient() const { return m_SessionMode == BLUETOOTH_SESSION_CLIENT; }
    [[nodiscard]] bool IsPeer() const;
    [[nodiscard]] bool IsConnecting();
    [[nodiscard]] bool IsConnected();
    [[nodiscard]] bool HasPeerState(std::uint32_t peer, _tBluetoothConnectionState state);
    [[nodiscard]] bool IsConnectedTo(std::uint32_t peer);
    [[nodiscard]] std::uint32_t GetLocalPeerId();
    /// The connected peer when exactly one is; else 0.
    [[nodiscard]] std::uint32_t GetRemotePeerId();
    [[nodiscard]] std::string GetDeviceNameByPeerId(std::uint32_t peer);
    [[nodiscard]] std::string GetRemoteDeviceName();

    // ---- Data ----

    /// To every connected peer (peer does not narrow it); 0 sent, -1 without a session or a
    /// connected peer, or when the session refused.
    int Send(std::uint32_t peer, const void* data, int length, bool reliable);
    int SendToAll(const void* data, int length, bool reliable);
    /// The peer's next packet of the class into dst: its length, 0 when none, -1 without a
    /// session or a connected peer or when dst is too small (the packet is then dropped).
    int Receive(std::uint32_t peer, void* dst, int capacity, bool reliable);
    /// Takes the peer's oldest packet of the class into out (RECEIVE_BUFFER_BYTES); its length,
    /// 0 when none.
    int GetNextPacket(char* out, std::uint32_t peer, bool reliable);
    /// Queues a copy; a full queue drops it (logged for the reliable class).
    void AddPacketBuffer(std::uint32_t peer, const char* data, int length, bool reliable);

    // ---- Reports of the session ----

    void OnPeerStateChanged(std::uint32_t peer, int sessionState) override;
    /// A peer asked to connect and the session accepted it (or refused: a failure).
    void OnConnectionRequest(std::uint32_t peer, bool accepted) override;
    void OnConnectionFailed(std::uint32_t peer) override;
    void OnSessionFailed() override;
    /// A packet arrived: class byte and payload.
    void OnData(std::uint32_t peer, const char* data, int length) override;

    /// The peer record of an event: name cut to 255 bytes and zero-filled, then the id.
    static void WritePeerRecord(const std::string& name, std::uint32_t peer,
                                char (&record)[PEER_RECORD_BYTES]);

private:
    using Queue = std::deque<std::vector<char>>;

    /// The session, if initialised.
    CPeerSession* Session() const { return m_Initialized ? m_Session.get() : nullptr; }
    int Start(_tBLUETOOTH_SESSION mode);
    /// Advertising on or off; 0 without a session, else 1.
    int SetAvailable(bool available);
    int SendPacket(const std::vector<std::uint32_t>* peers, const void* data, int length,
                   bool reliable);

    std::atomic<bool> m_Initialized{false};
    std::unique_ptr<CPeerSession> m_Session;
    std::map<std::uint32_t, Queue> m_ReliableQueues;
    std::map<std::uint32_t, Queue> m_UnreliableQueues;
    _tBluetoothSendMode m_SendMode;
    std::string m_SessionId = "HalvorinBT";
    _tBLUETOOTH_SESSION m_SessionMode = BLUETOOTH_SESSION_NONE;
    CNetMutex m_ReceiveMutex;
    std::map<std::uint32_t, std::uint32_t> m_ConnectStartTimes;
    /// The session's own peer ids, never reported as available.
    std::vector<std::uint32_t> m_LocalPeerIds;
};

/// The process's controller, made on first use with send mode 1.
CBluetoothController* GetBluetoothController();
