#include "support/RoomDevice.h"

#include "Netlink/CConnectionManager.h"
#include "Netlink/COnline.h"
#include "Netlink/CPacketManager.h"
#include "Netlink/CTransportManager.h"
#include "Netlink/NetBitStream.h"
#include "support/TestMemberDirectory.h"

#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace
{

constexpr int FRAME_MS = 5;

bool WriteSequence(int, int sequence, NetBitStream& stream)
{
    stream.WriteU32(static_cast<std::uint32_t>(sequence), 16);
    return true;
}

void ReadSequence(int, int sequence, NetBitStream& stream)
{
    SequenceSlot::s_read.push_back(sequence);
    if (stream.ReadU32(16) != static_cast<std::uint32_t>(sequence))
    {
        ++SequenceSlot::s_mismatched;
    }
}

void Acknowledged(int, int)
{
    ++SequenceSlot::s_acknowledged;
}

void Lost(int, int)
{
    ++SequenceSlot::s_lost;
}

}  // namespace

void SequenceSlot::Register()
{
    CPacketManager::RegisterPacketSlot(PACKET_SLOT_OBJECTS, &WriteSequence, &ReadSequence,
                                       &Acknowledged, &Lost);
}

void SequenceSlot::Unregister()
{
    CPacketManager::UnregisterPacketSlot(PACKET_SLOT_OBJECTS);
}

bool StartRoomDevice()
{
    COnline* online = GetOnline();
    static_cast<void>(online->Initialize());
    online->SetIsOnlineGame(true);
    if (CConnectionManager::Initialize() < 0 || CPacketManager::Initialize() < 0)
    {
        return false;
    }
    SequenceSlot::Register();
    return true;
}

void RunRoomFrame()
{
    COnline* online = GetOnline();
    online->ReceivePackets();
    static_cast<void>(GetConnectionMgr()->Update());
    online->Update(static_cast<float>(FRAME_MS));
    online->SendPackets();
}

void StopRoomDevice()
{
    SequenceSlot::Unregister();
    CPacketManager::Terminate();
    CConnectionManager::Terminate();
    GetOnline()->SetIsOnlineGame(false);
    GetOnline()->Terminate();
}

int RunRoomServer()
{
    TestMemberDirectory directory(0, 0, TRANSPORT_UDP, TRANSPORT_TCP);
    if (!StartRoomDevice())
    {
        return 1;
    }
    const CNetworkId listen = GetTransportMgr()->GetListenNetworkId(TRANSPORT_NONE);
    std::printf("room %u %u\n", listen.m_udpPort, listen.m_tcpPort);
    std::fflush(stdout);
    pollfd input{STDIN_FILENO, POLLIN, 0};
    char c = 0;
    for (;;)
    {
        if (poll(&input, 1, FRAME_MS) > 0 && read(STDIN_FILENO, &c, 1) <= 0)
        {
            break;
        }
        RunRoomFrame();
    }
    StopRoomDevice();
    return 0;
}
