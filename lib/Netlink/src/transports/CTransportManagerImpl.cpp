#include "transports/CTransportManagerImpl.h"

#include "Netlink/CNetLog.h"
#include "Netlink/CNetworkEmulation.h"

#include "bluetooth/CBluetoothSocket.h"
#include "transports/CHostNameCache.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace
{

// Between passes the receiver holds no lock, so the game thread's once-a-frame work gets the
// manager however much arrives; what arrives meanwhile waits in the sockets.
constexpr int RECEIVER_PAUSE_MS = 1;
constexpr int HOST_NAME_BYTES = 1024;

}  // namespace

CTransportManagerImpl::CTransportManagerImpl() : m_wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (m_wake < 0)
    {
        CNetLog::Error("transport manager: eventfd failed: %s; the receiver wakes by time only",
                       std::strerror(errno));
    }
}

CTransportManagerImpl::~CTransportManagerImpl()
{
    m_stopReceiver = true;
    static_cast<void>(StopReceiverThread());
    if (m_wake >= 0)
    {
        close(m_wake);
    }
}

void* CTransportManagerImpl::RunReceiver(void* manager)
{
    auto* self = static_cast<CTransportManagerImpl*>(manager);
    while (!self->m_stopReceiver)
    {
        self->WaitForTraffic(self->ReceiverThreadExecute());
    }
    return nullptr;
}

void CTransportManagerImpl::WaitForTraffic(bool spent)
{
    std::array<pollfd, MAX_TRANSPORTS + 1> waits{};
    waits[0] = {m_wake, POLLIN, 0};
    nfds_t count = 1;
    int timeoutMs = spent ? RECEIVER_PAUSE_MS : m_idleWaitMs.load();
    if (!spent)
    {
        CNetLock lock(m_mutex);
        for (const auto& slot : m_transports)
        {
            CTransport* transport = slot.load();
            if (transport == nullptr)
            {
                continue;
            }
            const tWaitFor wait = transport->GetWaitFor();
            if (wait.m_descriptor < 0)
            {
                timeoutMs = RECEIVER_PAUSE_MS;
                continue;
            }
            const short events = wait.m_writable ? POLLIN | POLLOUT : POLLIN;
            waits[count++] = {wait.m_descriptor, events, 0};
        }
        const CNetworkEmulation* emulation = CNetworkEmulation::Get();
        if (emulation != nullptr && emulation->IsEnabled())
        {
            timeoutMs = RECEIVER_PAUSE_MS;  // Held frames fall due by time.
        }
    }
    if (m_stopReceiver)
    {
        return;
    }
    if (poll(waits.data(), count, timeoutMs) > 0 && (waits[0].revents & POLLIN) != 0)
    {
        std::uint64_t wakes = 0;
        static_cast<void>(read(m_wake, &wakes, sizeof(wakes)));
    }
}

void CTransportManagerImpl::WakeReceiver()
{
    if (m_wake >= 0)
    {
        const std::uint64_t one = 1;
        static_cast<void>(write(m_wake, &one, sizeof(one)));
    }
}

int CTransportManagerImpl::StartReceiverThread()
{
    if (m_threadRunning)
    {
        return 0;
    }
    const int error = pthread_create(&m_receiverThread, nullptr, &RunReceiver, this);
    if (error != 0)
    {
        CNetLog::Error("transport manager: pthread_create failed: %s", std::strerror(error));
        return -1;
    }
    m_threadRunning = true;
    return 0;
}

int CTransportManagerImpl::StopReceiverThread()
{
    if (!m_threadRunning)
    {
        return 0;
    }
    m_threadRunning = false;
    WakeReceiver();
    return pthread_join(m_receiverThread, nullptr) == 0 ? 0 : -1;
}

std::string CTransportManagerImpl::GetHostname(CNetworkId& id)
{
    if ((id.m_transportMask & TransportMaskBit(TRANSPORT_UDP)) != 0)
    {
        return LookUpHostName(id.m_udpAddress);
    }
    if ((id.m_transportMask & TransportMaskBit(TRANSPORT_TCP)) != 0)
    {
        return LookUpHostName(id.m_tcpAddress);
    }
    if ((id.m_transportMask & TransportMaskBit(TRANSPORT_BT_UNRELIABLE)) != 0)
    {
        return CBluetoothSocket::GetDeviceNameByPeerId(id.m_btUnreliablePeer);
    }
    if ((id.m_transportMask & TransportMaskBit(TRANSPORT_BT_RELIABLE)) != 0)
    {
        return CBluetoothSocket::GetDeviceNameByPeerId(id.m_btReliablePeer);
    }
    return {};
}

std::string CTransportManagerImpl::GetLocalhostname()
{
    char name[HOST_NAME_BYTES] = {};
    if (gethostname(name, sizeof(name) - 1) != 0)
    {
        return {};
    }
    return name;
}
