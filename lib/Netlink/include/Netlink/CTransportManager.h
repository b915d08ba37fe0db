#pragma once

#include "Netlink/CNetMutex.h"
#include "Netlink/CTransport.h"
#include "Netlink/allocHooks.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <pthread.h>
#include <string>

/// Owns every transport, frames outgoing payloads and runs the library's receiver thread, which
/// waits for the transports' traffic, cuts what they receive into frames and routes each one.
/// One instance, reached through GetTransportMgr. Sends may come from the game thread and from
/// receivers on the receiver thread; transports are added by either and deleted only by the
/// game thread.
class CTransportManager : public CNetAllocated
{
public:
    static constexpr int MAX_TRANSPORTS = 60;
    static constexpr std::uint32_t FRAME_MAGIC = 0xB000BEE5u;
    static constexpr int FRAME_HEADER_BYTES = 8;
    static constexpr int MAX_FRAME_BYTES = 4096;
    static constexpr int MAX_PAYLOAD_BYTES = MAX_FRAME_BYTES - FRAME_HEADER_BYTES;
    /// An accepted connection that no connection claims within this time is closed.
    static constexpr std::int64_t UNCLAIMED_TRANSPORT_MS = 5000;

    /// Creates the instance when missing and initialises it; -1 when it cannot be created or its
    /// receiver thread does not start.
    [[nodiscard]] static int Initialize();
    /// Terminates and deletes the instance (joining the receiver thread); nothing when none.
    static void Terminate();
    /// The length of the frame whose header starts at bytes (available bytes there): 0 while
    /// the header is incomplete, -1 when it is bad (magic, end bit of the type, length outside
    /// 8 to MAX_FRAME_BYTES). The frame itself may still be incomplete.
    [[nodiscard]] static int FrameLength(const char* bytes, int available);
    /// Cuts length received bytes into frames and routes each; the first bad frame drops the
    /// rest. Called by the transports' Receive on the receiver thread.
    static void ReceiverCallback(CTransport* fromTransport, CNetworkId& from, char* bytes,
                                 int length);
    /// Takes over a transport made for an accepted connection (AddTransport on the instance);
    /// deletes it when there is no instance or no free slot.
    static void AcceptCallback(tTRANSPORT_TYPE type, std::unique_ptr<CTransport> transport);

    virtual ~CTransportManager();
    CTransportManager(const CTransportManager&) = delete;
    CTransportManager& operator=(const CTransportManager&) = delete;

    /// Empties the table and starts the receiver thread; -1 when the thread does not start.
    /// Nothing (0) when already initialised. Game thread.
    [[nodiscard]] virtual int InitializeInternal();
    /// Stops and joins the receiver thread, deletes every transport; the instance cannot be
    /// restarted afterwards. Game thread.
    virtual void TerminateInternal();
    [[nodiscard]] virtual int StartReceiverThread() = 0;
    [[nodiscard]] virtual int StopReceiverThread() = 0;
    virtual void AbortNetwork() {}
    /// Ends the receiver thread's wait at once: the table changed, a send was queued, or the
    /// thread is to stop. Any thread; nothing in the base.
    virtual void WakeReceiver() {}
    /// The host name of the peer's UDP (else TCP) address; empty when it has none or the lookup
    /// fails.
    [[nodiscard]] virtual std::string GetHostname(CNetworkId& id) = 0;
    /// This device's host name; empty on failure.
    [[nodiscard]] virtual std::string GetLocalhostname() = 0;

    /// Stamps the library time of the frame and closes the transports that ended or that no
    /// connection claimed within UNCLAIMED_TRANSPORT_MS (library clock). Game thread, once a
    /// frame.
    void Update();
    /// Opens the standing transports of one kind.
    int InitializeTransport(tTRANSPORT_TYPE type);
    /// Takes over transport into the first free slot and returns the slot; -1 (logged) when the
    /// table is full, and the transport is then deleted. Null: -1.
    [[nodiscard]] int AddTransport(CTransport* transport);

    /// Frames length payload bytes (at most MAX_PAYLOAD_BYTES) and sends them on transport;
    /// the transport's result, or -1.
    int Send(CTransport* transport, CNetworkId& to, tPACKET_TYPE type, const void* data,
             int length);
    /// Send on the first transport of the kind that is connected to the peer; -1 when none.
    int Send(tTRANSPORT_TYPE kind, CNetworkId& to, tPACKET_TYPE type, const void* data, int length);
    /// Broadcast on the first transport of the kind that takes the broadcast id; 0 for kinds
    /// outside 1 to 4, -1 when no transport takes it.
    int Send(tTRANSPORT_TYPE kind, tPACKET_TYPE type, const void* data, int length);
    /// One frame on every transport kind of the peer's mask.
    void SendToAllTransport(tPACKET_TYPE type, CNetworkId& to, const void* data, int length);
    /// An empty transport ping on every transport of the peer.
    void KeepAlive(CNetworkId& id);

    /// Opens the per-peer transports the peer still lacks; 0, or -1 before initialisation.
    int Connect(CNetworkId& id);
    /// The id without the parts that already have a connected transport.
    [[nodiscard]] CNetworkId PrepareConnectionNetworkId(CNetworkId& id);
    /// Deletes every transport that belongs to the peer. Game thread. Returns 0.
    int Disconnect(CNetworkId& id);
    /// The addresses of the listen transports of a kind (0: every kind).
    [[nodiscard]] CNetworkId GetListenNetworkId(tTRANSPORT_TYPE kind);
    /// Starts broadcasting on the first transport whose own address matches id.
    void EnableBroadcast(CNetworkId id);

    /// One pass of the receiver thread, under m_mutex: every transport's Receive within one
    /// CReceiveBudget, then held frames that are due, then keep-alives. True when the budget
    /// was spent (more may be waiting).
    bool ReceiverThreadExecute();
    /// The transport in a slot (0 to MAX_TRANSPORTS - 1), null when free or out of range. Not
    /// owned.
    [[nodiscard]] CTransport* GetTransport(int slot) const;

    static CTransportManager* s_transportManager;

    std::atomic<bool> m_initialized{false};
    CNetMutex m_mutex;
    std::atomic<CTransport*> m_transports[MAX_TRANSPORTS] = {};
    /// Per slot: the transport came from an accepted connection no connection claimed yet, and
    /// when it was accepted (library clock, ms).
    std::atomic<bool> m_unclaimed[MAX_TRANSPORTS] = {};
    std::atomic<std::int64_t> m_acceptedAtMs[MAX_TRANSPORTS] = {};
    std::atomic<bool> m_stopReceiver{false};
    /// Library time of the last Update or initialisation, in milliseconds.
    std::uint64_t m_lastUpdateTime = 0;
    pthread_t m_receiverThread{};

protected:
    CTransportManager() = default;
    /// Deletes the transport in slot and frees it; m_mutex held.
    void DeleteTransport(int slot);

private:
    void CloseDeadTransports();
    [[nodiscard]] CTransport* FindConnected(tTRANSPORT_TYPE kind, const CNetworkId& to) const;
};

/// The transport manager, null when none exists.
CTransportManager* GetTransportMgr();
