#pragma once

#include "Netlink/INetClock.h"
#include "Netlink/allocHooks.h"

#include <cstdint>

/// The per-frame facade of the networking library and its clock; reached through GetOnline.
/// Game thread, except the clock and frame count, which any thread may read.
class COnline : public CNetAllocated
{
public:
    /// Advances the frame count and frame time, then drains what the receiver thread queued;
    /// once a frame, at its start, in an online game.
    void ReceivePackets();
    /// Sends what the game queued this frame; once a frame, at its end, in an online game.
    void SendPackets() {}
    /// Marks whether an online game runs.
    void SetIsOnlineGame(bool online) { m_isOnlineGame = online; }

    /// Milliseconds of the library clock; differences of the low 32 bits are what count.
    [[nodiscard]] std::int64_t GetAbsoluteTime() const { return m_clock->GetTimeOfDayMs(); }
    /// Installs the clock (not owned, must outlive its use); null restores the system clock.
    void SetClock(INetClock* clock) { m_clock = clock != nullptr ? clock : &m_systemClock; }

    /// True while an online game runs.
    bool m_isOnlineGame = false;
    /// The network time of the current frame in milliseconds (absolute time - base time).
    std::int32_t m_frameTime = 0;
    /// Absolute time in milliseconds at initialisation.
    std::uint64_t m_baseTime = 0;
    /// Frame number: +1 in every ReceivePackets; stamps events and messages.
    std::uint32_t m_frameCount = 0;

private:
    CSystemNetClock m_systemClock;
    INetClock* m_clock = &m_systemClock;
};

/// The facade, created on first use; COnlineImpl::Destroy deletes it.
COnline* GetOnline();

/// The platform part of the networking library.
class COnlineImpl
{
public:
    /// Initialises the platform part; creates the facade when needed.
    static void Initialize();
    /// Per-frame update of the library; dtMs the frame time.
    static void Update(float dtMs);
    /// Tears the platform part down and deletes the facade.
    static void Destroy();
};
