#include "Netlink/CTransportFactory.h"

#include "Netlink/CNetLog.h"
#include "Netlink/CTransportManager.h"

#include "transports/CTcp.h"
#include "transports/CUdp.h"

int CTransportFactory::InitializeTransport(tTRANSPORT_TYPE type)
{
    switch (type)
    {
        case TRANSPORT_UDP:
            return CUdp::InitializeTransport();
        case TRANSPORT_TCP:
            return CTcp::InitializeTransport();
        default:
            return 0;
    }
}

int CTransportFactory::TerminateTransport()
{
    CTcp::TerminateTransport();
    CUdp::TerminateTransport();
    return 0;
}

int CTransportFactory::ConnectTransport(CNetworkId& id)
{
    CTransportManager* manager = GetTransportMgr();
    int result = 0;
    if ((id.m_transportMask & TransportMaskBit(TRANSPORT_TCP)) != 0)
    {
        CTcp* transport = CTcp::CreateByPort(0, 0);
        if (transport == nullptr || manager == nullptr)
        {
            delete transport;
            return -1;
        }
        // Connected before it is shared with the receiver thread, which polls every transport.
        result = transport->Connect(id);
        if (manager->AddTransport(transport) < 0)
        {
            return -1;
        }
    }
    const std::uint32_t bluetooth =
        TransportMaskBit(TRANSPORT_BT_UNRELIABLE) | TransportMaskBit(TRANSPORT_BT_RELIABLE);
    if ((id.m_transportMask & bluetooth) != 0)
    {
        CNetLog::Error("no Bluetooth transport in this build");
        return -1;
    }
    return result;
}
