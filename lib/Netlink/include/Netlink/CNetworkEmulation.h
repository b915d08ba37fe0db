#pragma once

#include "Netlink/CNetAllocator.h"
#include "Netlink/CNetMutex.h"
#include "Netlink/CTransport.h"

#include <atomic>
#include <cstdint>
#include <random>
#include <vector>

/// A seeded fault injector on the transport manager's send path: per frame type it drops,
/// duplicates, reorders, delays, truncates or flips a bit of outgoing frames, as a bad network
/// would. Off unless configured by a test or by the environment variable "NETLINK_EMULATION"
/// (read when the transport manager starts), for instance
/// "seed=7,drop=0.1,duplicate=0.05,reorder=0.1,delay=0.2,delay_ms=40,truncate=0.01,flip=0.01,types=5+6".
/// One instance while the transport manager exists; any thread.
class CNetworkEmulation : public CNetAllocated
{
public:
    /// Probabilities (0 to 1) of each fault for one frame type.
    struct tFaults
    {
        double m_drop = 0;
        double m_duplicate = 0;
        double m_reorder = 0;
        double m_delay = 0;
        double m_truncate = 0;
        double m_flipBit = 0;
        /// How long a delayed frame is held, in milliseconds.
        std::uint32_t m_delayMs = 0;
    };

    /// Creates the instance (configured from the environment); a second call does nothing.
    static void Initialize();
    /// Deletes the instance with any frames it still holds.
    static void Terminate();
    /// The instance, null when none exists.
    [[nodiscard]] static CNetworkEmulation* Get();

    /// Switches faults on with a fresh random sequence from seed; every type starts without
    /// faults.
    void Enable(std::uint32_t seed);
    /// Switches faults off and drops held frames.
    void Disable();
    /// Sets the faults of one frame type (PACKET_TYPE_COUNT: of every type).
    void SetFaults(tPACKET_TYPE type, const tFaults& faults);
    /// Enables faults from text in the environment variable's form; false (logged, nothing
    /// changed) when the text is malformed.
    [[nodiscard]] bool Configure(const char* text);
    [[nodiscard]] bool IsEnabled() const { return m_enabled.load(); }

    /// Applies the faults to one outgoing frame and sends what goes now through transport.
    /// Returns the frame length when the frame was taken (sent, lost or held), else the
    /// transport's failure.
    int Send(CTransport* transport, CNetworkId& to, tPACKET_TYPE type, char* frame, int length,
             std::uint32_t nowMs);
    /// Sends the delayed frames that are due at nowMs. Receiver thread, manager lock held.
    void ReleaseDue(std::uint32_t nowMs);
    /// Drops every frame held for transport; called before the transport is deleted.
    void Forget(CTransport* transport);

    static CNetworkEmulation* s_emulation;

private:
    struct tHeldFrame
    {
        CTransport* m_transport;
        CNetworkId m_to;
        std::uint32_t m_dueMs;
        /// Released right after the next frame that goes out on the same transport.
        bool m_afterNext;
        std::vector<char, CNetAllocator<char>> m_bytes;
    };

    [[nodiscard]] bool Roll(double probability);
    void SendHeldAfter(CTransport* transport);

    CNetMutex m_mutex;
    std::atomic<bool> m_enabled{false};
    std::mt19937 m_random;
    tFaults m_faults[PACKET_TYPE_COUNT];
    std::vector<tHeldFrame, CNetAllocator<tHeldFrame>> m_held;
};
