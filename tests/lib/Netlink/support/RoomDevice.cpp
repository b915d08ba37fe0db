#include "support/RoomDevice.h"

#include "Netlink/CConnectionManager.h"
#include "Netlink/CMessaging.h"
#include "Netlink/CNetPlayerManager.h"
#include "Netlink/COnline.h"
#include "Netlink/CPacketManager.h"
#include "Netlink/CTransportManager.h"
#include "Netlink/NetBitStream.h"
#include "support/ServeUntilInputCloses.h"
#include "support/TestMemberDirectory.h"
#include "support/TestNote.h"

namespace
{

constexpr int FRAME_MS = 5;
constexpr PACKET_SLOTS RECORD_SLOT = static_cast<PACKET_SLOTS>(4);
RoomRecord* s_record = nullptr;

bool WriteRecord(int member, int sequence, NetBitStream& stream)
{
    return s_record->Serialize(stream, member, sequence) != NetStruct::NONE;
}

void ReadRecord(int member, int sequence, NetBitStream& stream)
{
    static_cast<void>(s_record->Load(stream, member, GetOnline()->m_frameTime, sequence));
}

void RecordAcknowledged(int member, int sequence)
{
    s_record->ProcessAcknowledgedPacket(member, sequence);
}

void RecordLost(int member, int sequence)
{
    s_record->ProcessLostPacket(member, sequence);
}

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

bool StartRoomDevice(RoomRecord& record)
{
    s_record = &record;
    CPacketManager::RegisterPacketSlot(RECORD_SLOT, &WriteRecord, &ReadRecord, &RecordAcknowledged,
                                       &RecordLost);
    COnline* online = GetOnline();
    static_cast<void>(online->Initialize());
    online->SetIsOnlineGame(true);
    if (CConnectionManager::Initialize() < 0 || CPacketManager::Initialize() < 0 ||
        !TestNote::Register() || CMessaging::Initialize() < 0 ||
        CNetPlayerManager::Initialize(ROOM_PLAYERS) < 0)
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
    static_cast<void>(GetNetPlayerMgr()->Update(0));
    online->SendPackets();
}

void StopRoomDevice()
{
    SequenceSlot::Unregister();
    CNetPlayerManager::Terminate();
    CMessaging::Terminate();
    CPacketManager::UnregisterPacketSlot(RECORD_SLOT);
    s_record = nullptr;
    CPacketManager::Terminate();
    CConnectionManager::Terminate();
    GetOnline()->SetIsOnlineGame(false);
    GetOnline()->Terminate();
}

/// Answers every client's note with one of value + NOTE_ECHO_OFFSET to its sender.
void EchoNotes()
{
    CMessaging* messaging = CMessaging::Get();
    while (CMessage* note = messaging->GetMessageFromQueue(TestNote::NAME))
    {
        note->done = true;
        if (note->senderMemberId == 0)
        {
            continue;
        }
        if (static_cast<TestNote*>(note)->m_data.value == NOTE_DROP_HOST)
        {
            CNetPlayerManager* players = GetNetPlayerMgr();
            players->GetPlayer(players->GetHostPlayerId())->Remove();
        }
        auto* echo = static_cast<TestNote*>(CMessage::CreateMessage(TestNote::NAME, true));
        if (echo != nullptr)
        {
            echo->m_data.value = static_cast<TestNote*>(note)->m_data.value + NOTE_ECHO_OFFSET;
            messaging->SendMsgTo(echo, note->senderMemberId);
        }
    }
}

/// Broadcasts the next of the server's own notes.
void BroadcastNote(int index)
{
    auto* note = static_cast<TestNote*>(CMessage::CreateMessage(TestNote::NAME, true));
    if (note != nullptr)
    {
        note->m_data.value = NOTE_SERVER_FIRST + index;
        CMessaging::Get()->SendMsg(note);
    }
}

int RunRoomServer()
{
    TestMemberDirectory directory(0, 0, TRANSPORT_UDP, TRANSPORT_TCP);
    // This server and its one client, which gets member id 1.
    directory.m_roomMask = 0b11;
    RoomRecord record;
    if (!StartRoomDevice(record))
    {
        return 1;
    }
    record.SetEnabled(true);
    if (GetNetPlayerMgr()->AddPlayer(0, 0) != 0)
    {
        return 1;
    }
    const std::uint8_t bytes[] = {1, 2, 3};
    if (!record.name.SetValue("room") || !record.bytes.SetBuffer(bytes, sizeof(bytes)))
    {
        return 1;
    }
    std::uint32_t connectedFrames = 0;
    ServeUntilInputCloses("room", FRAME_MS,
                          [&]
                          {
                              RunRoomFrame();
                              EchoNotes();
                              if (GetConnectionMgr()->GetConnectionCount(true) > 0 &&
                                  connectedFrames < RoomRecord::FINAL_COUNT)
                              {
                                  if (connectedFrames < NOTE_COUNT)
                                  {
                                      BroadcastNote(static_cast<int>(connectedFrames));
                                  }
                                  static_cast<void>(record.count.SetValue(++connectedFrames));
                              }
                          });
    StopRoomDevice();
    return 0;
}
