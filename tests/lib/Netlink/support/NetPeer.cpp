// A second device for the networking tests: it opens an ephemeral UDP transport and a TCP
// listener on every address, prints "ports <udp> <tcp>", echoes every matching frame (type 4)
// back to its sender over the transport it came on, and stops when its standard input closes.
// Transport pings are answered by the transport manager itself. With the argument "room" it is
// a room server instead (RunRoomServer).
#include "Netlink/CConnectionManager.h"
#include "Netlink/CTransportManager.h"
#include "support/RoomDevice.h"

#include "transports/CTcp.h"
#include "transports/CUdp.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{

void Echo(CNetworkId& from, char* data, int length)
{
    const tTRANSPORT_TYPE kind = (from.m_transportMask & TransportMaskBit(TRANSPORT_TCP)) != 0
                                     ? TRANSPORT_TCP
                                     : TRANSPORT_UDP;
    static_cast<void>(GetTransportMgr()->Send(kind, from, PACKET_TYPE_MATCHING, data, length));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "room")
    {
        return RunRoomServer();
    }
    if (CTransportManager::Initialize() < 0)
    {
        return 1;
    }
    CTransportManager* manager = GetTransportMgr();
    CUdp* udp = CUdp::CreateByPort(0, TRANSPORT_FLAG_LISTEN);
    CTcp* tcp = CTcp::CreateByPort(0, TRANSPORT_FLAG_LISTEN);
    const CNetworkId udpId = udp->GetLocalNetworkId();
    const CNetworkId tcpId = tcp->GetLocalNetworkId();
    if (manager->AddTransport(udp) < 0 || manager->AddTransport(tcp) < 0)
    {
        return 1;
    }
    CConnectionManager::RegisterPacketType(PACKET_TYPE_MATCHING, PROTOCOL_RELIABLE, &Echo);
    std::printf("ports %u %u\n", udpId.m_udpPort, tcpId.m_tcpPort);
    std::fflush(stdout);
    char c = 0;
    while (read(STDIN_FILENO, &c, 1) > 0)
    {
    }
    CTransportManager::Terminate();
    return 0;
}
