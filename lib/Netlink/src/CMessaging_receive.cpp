// The receiving half of the message queues: reading the slot, duplicate bookkeeping, the
// receive queue and the server's forwarding. A sender's serials are remembered as the range
// seen and the ids skipped inside it; since ids repeat every 4096 serials, a jump is recorded
// over at most that many serials, so a forged serial cannot make the receiver loop for long.
#include "MemberMasks.h"
#include "Netlink/CMessage.h"
#include "Netlink/CMessaging.h"
#include "Netlink/CNetLog.h"
#include "Netlink/NetBitStream.h"
#include "SenderRules.h"

#include <algorithm>
#include <utility>

namespace
{

/// Serials whose ids differ; a longer jump repeats them.
constexpr std::int64_t DISTINCT_SERIALS = 4096;

}  // namespace

void CMessaging::ReadPacketData(int fromMember, NetBitStream& stream)
{
    if (stream.ReadBit() == 0)
    {
        return;
    }
    while (stream.GetErrorFlags() == 0 && stream.ReadBit() == 1)
    {
        OwnedMessage message(CMessage::Unserialize(stream));
        if (message == nullptr)
        {
            return;
        }
        if (TakeSenderFromPacket(*message, fromMember))
        {
            ReceiveMessage(std::move(message));
        }
    }
}

// The header's sender is the writer's word only (the sender table says whom to believe): a
// client hears only from the server, which forwards the messages of others; the server hears
// every member directly, so there a message's sender is the member its packet came from.
bool CMessaging::TakeSenderFromPacket(CMessage& message, int fromMember)
{
    if (MaySendAs(tSent::MESSAGE, fromMember, message.senderMemberId))
    {
        return true;
    }
    if (IsLocalServer())
    {
        CNetLog::Warning("messaging: member %d sent a message as member %d; sender corrected",
                         fromMember, message.senderMemberId);
        message.senderMemberId = fromMember;
        return true;
    }
    CNetLog::Warning("messaging: member %d sent a message as member %d; dropped", fromMember,
                     message.senderMemberId);
    return false;
}

void CMessaging::ReceiveMessage(OwnedMessage message)
{
    if (message->IsForMe() && !HasMessageBeenQueued(*message))
    {
        AddToRecvQueue(OwnedMessage(message->Duplicate()));
    }
    if (message->MustForward())
    {
        QueueForSending(OwnedMessage(message->Duplicate()));
    }
}

void CMessaging::AddToRecvQueue(OwnedMessage message)
{
    if (message == nullptr)
    {
        return;
    }
    if (!message->IsLocal())
    {
        ProcessMissingMessages(*message);
    }
    CNetLock lock(m_recvMutex);
    m_recvQueue.push_back(std::move(message));
}

CMessage* CMessaging::GetMessageFromQueue(const char* typeName)
{
    return GetMessageFromQueue(typeName, nullptr);
}

CMessage* CMessaging::GetMessageFromQueue(const char* typeName, const CMessage* after)
{
    const int typeId = CMessage::FindTypeId(typeName);
    if (typeId < 0)
    {
        return nullptr;
    }
    CNetLock lock(m_recvMutex);
    auto next = m_recvQueue.begin();
    if (after != nullptr)
    {
        next = std::find_if(m_recvQueue.begin(), m_recvQueue.end(),
                            [after](const OwnedMessage& queued) { return queued.get() == after; });
        if (next == m_recvQueue.end())
        {
            return nullptr;
        }
        ++next;
    }
    for (; next != m_recvQueue.end(); ++next)
    {
        if ((*next)->typeId == typeId && !(*next)->done)
        {
            return next->get();
        }
    }
    return nullptr;
}

bool CMessaging::IsMessageReceived(const char* typeName)
{
    return GetMessageFromQueue(typeName) != nullptr;
}

// ---- Duplicate bookkeeping ----

void CMessaging::ProcessMissingMessages(const CMessage& message)
{
    CNetLock lock(m_serialMutex);
    const int sender = message.senderMemberId;
    const auto newest = m_newestSerial.find(sender);
    if (newest == m_newestSerial.end())
    {
        m_newestSerial[sender] = message.serial;
        m_oldestSerial[sender] = message.serial;
    }
    else if (message.serial < m_oldestSerial[sender])
    {
        AddMissingMessages(sender, message.serial, m_oldestSerial[sender]);
        m_oldestSerial[sender] = message.serial;
    }
    else if (message.serial > newest->second)
    {
        AddMissingMessages(sender, newest->second, message.serial);
        newest->second = message.serial;
    }
    m_missing.erase(message.GetHash());
}

void CMessaging::AddMissingMessages(int memberId, std::int32_t from, std::int32_t to)
{
    std::int64_t first = static_cast<std::int64_t>(from) + 1;
    if (to - first > DISTINCT_SERIALS)
    {
        first = to - DISTINCT_SERIALS;
    }
    for (std::int64_t serial = first; serial < to; ++serial)
    {
        m_missing.insert(CMessage::CreateHash(memberId, static_cast<std::int32_t>(serial)));
    }
}

bool CMessaging::HasMessageBeenQueued(const CMessage& message)
{
    if (message.IsLocal())
    {
        return false;
    }
    CNetLock lock(m_serialMutex);
    const auto newest = m_newestSerial.find(message.senderMemberId);
    if (newest == m_newestSerial.end())
    {
        return false;
    }
    return m_missing.count(message.GetHash()) == 0 &&
           m_oldestSerial[message.senderMemberId] <= message.serial &&
           message.serial <= newest->second;
}
