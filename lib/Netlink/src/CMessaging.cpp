// The message queues. A message goes out in every packet to a member until it is written
// there; a packet reported lost makes it due again for that member only, an acknowledged one
// completes it for that member. Each message is written into a scratch stream first and goes
// into the packet only when it fits whole, so the packet history lists exactly what the packet
// carries. Duplicates are recognised by the sender's serials: the range seen so far minus the
// serials skipped over.
#include "Netlink/CMessaging.h"

#include "MemberMasks.h"
#include "Netlink/CMessage.h"
#include "Netlink/CNetLog.h"
#include "Netlink/CPacketManager.h"
#include "Netlink/NetBitStream.h"
#include "PacketHistory.h"

#include <cstring>
#include <utility>

namespace
{

CMessaging* s_messaging = nullptr;

/// Bits the slot needs after one more message: its presence bit and the closing bit.
constexpr std::uint32_t MESSAGE_FRAME_BITS = 2;

}  // namespace

// ---- Lifetime ----

int CMessaging::Initialize()
{
    return Get() != nullptr ? 0 : -1;
}

CMessaging* CMessaging::Get()
{
    if (s_messaging == nullptr)
    {
        s_messaging = new CMessaging();
        if (s_messaging == nullptr)
        {
            CNetLog::Error("messaging: no memory");
        }
    }
    return s_messaging;
}

void CMessaging::Terminate()
{
    delete s_messaging;
    s_messaging = nullptr;
}

bool CMessaging::IsInitialized()
{
    return s_messaging != nullptr && s_messaging->m_initialized;
}

CMessaging::CMessaging()
{
    ResetQueues(true);
    CPacketManager::RegisterPacketSlot(PACKET_SLOT_MESSAGING, &sWritePacketData, &sReadPacketData,
                                       &sProcessAcknowledgedPacket, &sProcessLostPacket);
    m_initialized = true;
}

CMessaging::~CMessaging()
{
    m_initialized = false;
    CPacketManager::UnregisterPacketSlot(PACKET_SLOT_MESSAGING);
    ResetQueues(true);
}

void CMessaging::ResetQueues(bool all)
{
    CNetLock serialLock(m_serialMutex);
    {
        CNetLock lock(m_recvMutex);
        m_recvQueue.clear();
    }
    {
        CNetLock lock(m_sendMutex);
        m_sendQueue.clear();
    }
    m_missing.clear();
    m_history.clear();
    if (all)
    {
        m_newestSerial.clear();
        m_oldestSerial.clear();
        CMessage::m_messageSerial = 0;
    }
}

std::size_t CMessaging::GetSendQueueSize()
{
    CNetLock lock(m_sendMutex);
    return m_sendQueue.size();
}

CMessage* CMessaging::GetQueuedMessage(std::size_t index)
{
    CNetLock lock(m_sendMutex);
    for (const OwnedMessage& message : m_sendQueue)
    {
        if (index-- == 0)
        {
            return message.get();
        }
    }
    return nullptr;
}

// ---- Sending ----

void CMessaging::SendMsg(CMessage* message)
{
    if (message != nullptr)
    {
        message->SetDestinationMask(~0u);
        AddToSendQueue(message);
    }
}

void CMessaging::SendMsgTo(CMessage* message, int memberId)
{
    if (message == nullptr)
    {
        return;
    }
    if (memberId == LocalMemberId())
    {
        AddToRecvQueue(OwnedMessage(message));
        return;
    }
    message->SetDestinationMask(MemberMask(memberId));
    AddToSendQueue(message);
}

void CMessaging::AddToSendQueue(CMessage* message)
{
    QueueForSending(OwnedMessage(message));
}

void CMessaging::QueueForSending(OwnedMessage message)
{
    if (message == nullptr)
    {
        return;
    }
    if (message->IsLocal())
    {
        ReceiveMessage(std::move(message));
        return;
    }
    CNetLock lock(m_sendMutex);
    message->acknowledgedMask |= LocalMask();
    // Equal priorities keep their order: the new message goes after every one not later.
    auto place = m_sendQueue.end();
    while (place != m_sendQueue.begin() &&
           CMessage::CompareMsgSendPriority(message.get(), std::prev(place)->get()))
    {
        --place;
    }
    const bool urgent = message->urgent;
    m_sendQueue.insert(place, std::move(message));
    if (urgent && GetPacketManager() != nullptr)
    {
        GetPacketManager()->ResetLastSendTime();
    }
}

CMessaging::IdSet CMessaging::PackMessages(int memberId, NetBitStream& stream)
{
    IdSet written;
    const bool server = IsLocalServer();
    CNetLock lock(m_sendMutex);
    for (const OwnedMessage& message : m_sendQueue)
    {
        if (message == nullptr || message->done || message->IsAcknowledgedBy(memberId) ||
            message->HasBeenSentTo(memberId) || (server && !message->IsFor(memberId)))
        {
            continue;
        }
        NetBitStream scratch(stream.GetCapacity());
        message->Serialize(scratch);
        const std::uint32_t freeBits = stream.GetCapacity() * 8 - stream.GetWriteBits();
        if (scratch.GetErrorFlags() != 0 || scratch.GetWriteBits() + MESSAGE_FRAME_BITS > freeBits)
        {
            continue;
        }
        stream.WriteBit(1);
        stream.WriteStream(scratch);
        written.insert(message->GetHash());
        message->SetSentFlag(memberId, true);
    }
    stream.WriteBit(0);
    return written;
}

bool CMessaging::WritePacketData(int memberId, int sequence, NetBitStream& stream)
{
    {
        CNetLock lock(m_sendMutex);
        if (m_sendQueue.empty())
        {
            stream.WriteBit(0);
            return false;
        }
    }
    stream.WriteBit(1);
    IdSet written = PackMessages(memberId, stream);
    CNetLock lock(m_sendMutex);
    m_history[memberId][sequence] = std::move(written);
    return true;
}

// ---- Packet reports ----

void CMessaging::ReportPacket(int memberId, int sequence, bool acknowledged)
{
    CNetLock lock(m_sendMutex);
    IdSet ids;
    if (!TakePacketHistory(m_history, memberId, sequence, ids))
    {
        return;
    }
    for (const OwnedMessage& message : m_sendQueue)
    {
        if (ids.count(message->GetHash()) == 0)
        {
            continue;
        }
        if (acknowledged)
        {
            message->AcknowledgeMember(memberId);
        }
        else
        {
            message->SetSentFlag(memberId, false);
        }
    }
}

// ---- Per frame ----

void CMessaging::ProcessSendQueue()
{
    if (!m_initialized)
    {
        return;
    }
    CNetLock lock(m_sendMutex);
    const int me = LocalMemberId();
    for (const OwnedMessage& message : m_sendQueue)
    {
        if (message->IsFromServer() && message->IsFromMe() && message->IsForMe() &&
            !HasMessageBeenQueued(*message))
        {
            AddToRecvQueue(OwnedMessage(message->Duplicate()));
            message->AcknowledgeMember(me);
        }
        if (!message->IsReliable() || message->IsAcknowledged())
        {
            message->done = true;
        }
    }
    DeleteDone(m_sendQueue);
}

void CMessaging::ProcessRecvQueue()
{
    CNetLock lock(m_recvMutex);
    for (const OwnedMessage& message : m_recvQueue)
    {
        if (message->IsExpired())
        {
            message->done = true;
        }
    }
    DeleteDone(m_recvQueue);
}

void CMessaging::DeleteDone(Queue& queue)
{
    queue.remove_if([](const OwnedMessage& message) { return message->done; });
}

// ---- Slot callbacks ----

bool CMessaging::sWritePacketData(int memberId, int sequence, NetBitStream& stream)
{
    return IsInitialized() && s_messaging->WritePacketData(memberId, sequence, stream);
}

void CMessaging::sReadPacketData(int memberId, int, NetBitStream& stream)
{
    if (IsInitialized())
    {
        s_messaging->ReadPacketData(memberId, stream);
    }
}

void CMessaging::sProcessAcknowledgedPacket(int memberId, int sequence)
{
    if (IsInitialized())
    {
        s_messaging->ReportPacket(memberId, sequence, true);
    }
}

void CMessaging::sProcessLostPacket(int memberId, int sequence)
{
    if (IsInitialized())
    {
        s_messaging->ReportPacket(memberId, sequence, false);
    }
}
