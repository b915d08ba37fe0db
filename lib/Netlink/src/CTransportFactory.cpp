#include "Netlink/CTransportFactory.h"

#include "Netlink/CNetLog.h"
#include "Netlink/CTransportManager.h"

#include "bluetooth/CBluetoothTransport.h"
#include "transports/CTcp.h"
#include "transports/CUdp.h"

namespace
{

/// A per-peer transport of a kind that connects (TCP or Bluetooth); null when none was made.
CTransport* Create(tTRANSPORT_TYPE type)
{
    switch (type)
    {
        case TRANSPORT_TCP:
            return CTcp::CreateByPort(0, 0);
        case TRANSPORT_BT_UNRELIABLE:
            return CBluetoothUnreliable::Create(0);
        case TRANSPORT_BT_RELIABLE:
            return CBluetoothReliable::Create(0);
        default:
            return nullptr;
    }
}

}  // namespace

int CTransportFactory::InitializeTransport(tTRANSPORT_TYPE type)
{
    switch (type)
    {
        case TRANSPORT_UDP:
            return CUdp::InitializeTransport();
        case TRANSPORT_TCP:
            return CTcp::InitializeTransport();
        case TRANSPORT_BT_UNRELIABLE:
            return CBluetoothUnreliable::InitializeTransport();
        case TRANSPORT_BT_RELIABLE:
            return CBluetoothReliable::InitializeTransport();
        default:
            return 0;
    }
}

int CTransportFactory::TerminateTransport()
{
    CTcp::TerminateTransport();
    CUdp::TerminateTransport();
    CBluetoothReliable::TerminateTransport();
    CBluetoothUnreliable::TerminateTransport();
    return 0;
}

int CTransportFactory::ConnectTransport(CNetworkId& id)
{
    CTransportManager* manager = GetTransportMgr();
    int result = 0;
    for (const tTRANSPORT_TYPE type :
         {TRANSPORT_TCP, TRANSPORT_BT_UNRELIABLE, TRANSPORT_BT_RELIABLE})
    {
        if ((id.m_transportMask & TransportMaskBit(type)) == 0)
        {
            continue;
        }
        if (manager == nullptr)
        {
            CNetLog::Error("transport factory: no transport manager to connect through");
            return -1;
        }
        CTransport* transport = Create(type);
        if (transport == nullptr)
        {
            return -1;
        }
        // Connected before it is shared with the receiver thread, which polls every transport.
        result = transport->Connect(id);
        if (manager->AddTransport(transport) < 0)
        {
            return -1;
        }
    }
    return result;
}
