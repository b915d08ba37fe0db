#include "transports/CTransportManagerImpl.h"

#include "Netlink/CNetLog.h"

#include "bluetooth/CBluetoothSocket.h"
#include "transports/CHostNameCache.h"

#include <cstring>
#include <unistd.h>

namespace
{

// Between passes the receiver holds no lock, so the game thread's once-a-frame work gets the
// manager however much arrives; what arrives meanwhile waits in the sockets.
constexpr useconds_t RECEIVER_PAUSE_US = 1000;
constexpr int HOST_NAME_BYTES = 1024;

}  // namespace

CTransportManagerImpl::~CTransportManagerImpl()
{
    m_stopReceiver = true;
    static_cast<void>(StopReceiverThread());
}

void* CTransportManagerImpl::RunReceiver(void* manager)
{
    auto* self = static_cast<CTransportManagerImpl*>(manager);
    while (!self->m_stopReceiver)
    {
        self->ReceiverThreadExecute();
        usleep(RECEIVER_PAUSE_US);
    }
    return nullptr;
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
