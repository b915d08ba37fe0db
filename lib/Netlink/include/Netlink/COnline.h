#pragma once

#include "Netlink/CEventQueue.h"
#include "Netlink/CNetAllocator.h"
#include "Netlink/CNetMutex.h"
#include "Netlink/INetClock.h"
#include "Netlink/allocHooks.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <string>

/// The per-frame facade of the networking library and its clock: absolute time, the network
/// time a client aligns with its server's, the frame count, and the time synchronisation over
/// frame type 1. Reached through GetOnline. Game thread, except the clock, the frame count and
/// the time-sync receiver, which run on any thread.
class COnline : public CNetAllocated
{
public:
    /// Events of the facade; the game polls m_events.
    enum EVENTS
    {
        ONLINE_EVENT_SIGNED_IN = 0x500000,
        ONLINE_EVENT_DISCONNECTED = 0x500002,
        ONLINE_EVENT_CONNECTION_ERROR = 0x500003,
    };

    /// Why a multiplayer session ended.
    enum tDisconnectCause
    {
        DISCONNECT_CAUSE_NONE = 0,
        DISCONNECT_CAUSE_ROOM_LOST = 3,
        DISCONNECT_CAUSE_CONNECTION_TIMEOUT = 5,
        DISCONNECT_CAUSE_KICKED = 6,
        DISCONNECT_CAUSE_BLUETOOTH_TIMEOUT = 7,
    };

    /// The time-sync record, also the 12-byte payload of frame type 1 (three little-endian
    /// i32 network times in milliseconds).
    struct tTimeSyncMsg
    {
        static constexpr int WIRE_BYTES = 12;

        std::int32_t clientSendTime = 0;
        std::int32_t serverTime = 0;
        std::int32_t clientRecvTime = 0;
    };

    /// Answers a synchronisation takes.
    static constexpr std::size_t TIME_SYNC_SAMPLES = 20;
    /// A request without an answer for this long is sent again.
    static constexpr std::uint32_t TIME_SYNC_RESEND_MS = 1000;

    virtual ~COnline();

    // ---- Lifecycle ----

    /// Takes the base time and registers the time-sync receiver; nothing when initialised.
    /// Returns 0.
    int Initialize();
    /// Unregisters the time-sync receiver and empties the event queue.
    void Terminate();
    /// Terminates and deletes the facade; the next GetOnline makes a new one.
    static void Destroy();

    // ---- Per frame ----

    /// Advances the frame count and frame time, then processes what the receiver thread
    /// queued; once a frame, at its start, in an online game.
    void ReceivePackets();
    /// Sends what the game queued this frame; once a frame, at its end, in an online game.
    void SendPackets();
    /// The library's update and the time-sync re-send; nothing before Initialize.
    void Update(float dtMs);

    // ---- Game state ----

    /// Marks whether an online game runs.
    void SetIsOnlineGame(bool online) { m_isOnlineGame = online; }
    /// True offline (a single-player game is its own server), else the matching provider's
    /// answer.
    [[nodiscard]] bool IsServer() const;
    /// A disconnect cause becomes ONLINE_EVENT_DISCONNECTED; a nonzero code, or cause 0,
    /// becomes ONLINE_EVENT_CONNECTION_ERROR with the code.
    void ReportDisconnect(tDisconnectCause cause, int code);

    // ---- Time synchronisation ----

    /// Starts a synchronisation with the server; on the server or offline marks the clock
    /// synchronised.
    void SyncTime();
    /// Sends one time-sync request to the server; nothing on the server or offline.
    void SendSyncTime();
    /// True unless a synchronisation runs.
    [[nodiscard]] bool IsTimeSynced() const { return m_timeSynced.load(); }
    /// The frame-type-1 receiver. Receiver thread.
    static void sPacketReceiverCallback(int memberId, char* data, int length);

    // ---- Clock and platform ----

    /// Milliseconds of the library clock; differences of the low 32 bits are what count.
    [[nodiscard]] std::int64_t GetAbsoluteTime() const { return m_clock->GetTimeOfDayMs(); }
    /// The network time now: absolute time - base time, in 32-bit arithmetic.
    [[nodiscard]] std::uint32_t GetNetworkTime() const;
    /// Installs the clock (not owned, must outlive its use); null restores the system clock.
    void SetClock(INetClock* clock) { m_clock = clock != nullptr ? clock : &m_systemClock; }
    /// This device's host name; empty without a transport manager.
    [[nodiscard]] std::string GetPlayerName() const;
    [[nodiscard]] bool IsNetworkConnected() const { return true; }
    [[nodiscard]] bool IsAgeRestricted() const { return false; }
    [[nodiscard]] bool IsSignedIn() const { return true; }
    /// Raises ONLINE_EVENT_SIGNED_IN; signing in always succeeds here.
    void SignIn();

    bool m_initialized = false;
    /// True while an online game runs.
    bool m_isOnlineGame = false;
    CEventQueue<EVENTS, 0u> m_events;
    /// The network time of the current frame in milliseconds.
    std::int32_t m_frameTime = 0;
    /// Absolute time in milliseconds at initialisation, moved by time synchronisation; only
    /// the low 32 bits count.
    std::atomic<std::uint64_t> m_baseTime{0};
    /// Frame number: +1 in every ReceivePackets; stamps events and messages.
    std::uint32_t m_frameCount = 0;

private:
    void PacketReceiverCallback(int memberId, const char* data, int length);
    /// Adds one answer; the last of a synchronisation moves the base time. m_syncMutex held.
    void AddSyncSample(const tTimeSyncMsg& sample);

    CSystemNetClock m_systemClock;
    INetClock* m_clock = &m_systemClock;
    std::atomic<std::uint32_t> m_lastSyncSendTime{0};
    std::atomic<bool> m_timeSynced{true};
    CNetMutex m_syncMutex;
    std::list<tTimeSyncMsg, CNetAllocator<tTimeSyncMsg>> m_syncSamples;
};

/// The facade, created on first use; COnlineImpl::Destroy deletes it.
COnline* GetOnline();

/// The application shell's handle on the library.
class COnlineImpl
{
public:
    /// Initialises the facade (creating it when needed); 0, also when already initialised.
    static int Initialize();
    /// Per-frame update of the library; dtMs the frame time (unused).
    static void Update(float dtMs);
    /// Terminates the facade.
    static void Terminate();
    /// Terminates and deletes the facade.
    static void Destroy();
};
