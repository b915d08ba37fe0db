#pragma once

#include "Netlink/CTransportManager.h"

/// The POSIX transport manager: a pthread receiver thread that waits in poll() on the
/// transports' descriptors and a wake-up eventfd between passes, and host-name lookups.
class CTransportManagerImpl : public CTransportManager
{
public:
    CTransportManagerImpl();
    ~CTransportManagerImpl() override;

    /// Starts the receiver thread; -1 (logged) when it cannot be created.
    [[nodiscard]] int StartReceiverThread() override;
    /// Joins the receiver thread once m_stopReceiver is set; 0 also when none runs, -1 when the
    /// join fails.
    [[nodiscard]] int StopReceiverThread() override;
    void WakeReceiver() override;
    /// The longest wait between passes while every transport is waited on; tests lengthen it
    /// to see what wakes the thread. Any thread.
    void SetIdleWaitMs(int ms) { m_idleWaitMs = ms; }

    /// The idle wait a manager starts with: the keep-alives of a pass are due a second after
    /// the last frame, so this is well inside their slack.
    static constexpr int RECEIVER_IDLE_MS = 20;
    [[nodiscard]] std::string GetHostname(CNetworkId& id) override;
    [[nodiscard]] std::string GetLocalhostname() override;

private:
    static void* RunReceiver(void* manager);
    /// Waits, without the lock, until a transport has traffic, the thread is woken, or a pause
    /// ends: a short one after a pass whose budget was spent (the game thread gets the lock
    /// between passes under a flood) or while a transport has no descriptor or held frames
    /// are due, else the idle wait, for the keep-alives.
    void WaitForTraffic(bool spent);

    bool m_threadRunning = false;
    /// The eventfd WakeReceiver signals; -1 when none could be made (waits then end by time).
    int m_wake = -1;
    std::atomic<int> m_idleWaitMs{RECEIVER_IDLE_MS};
};
