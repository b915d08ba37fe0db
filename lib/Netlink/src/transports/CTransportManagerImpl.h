#pragma once

#include "Netlink/CTransportManager.h"

/// The POSIX transport manager: a pthread receiver thread and host-name lookups.
class CTransportManagerImpl : public CTransportManager
{
public:
    CTransportManagerImpl() = default;
    ~CTransportManagerImpl() override;

    /// Starts the receiver thread; -1 (logged) when it cannot be created.
    [[nodiscard]] int StartReceiverThread() override;
    /// Joins the receiver thread once m_stopReceiver is set; 0 also when none runs, -1 when the
    /// join fails.
    [[nodiscard]] int StopReceiverThread() override;
    [[nodiscard]] std::string GetHostname(CNetworkId& id) override;
    [[nodiscard]] std::string GetLocalhostname() override;

private:
    static void* RunReceiver(void* manager);

    bool m_threadRunning = false;
};
