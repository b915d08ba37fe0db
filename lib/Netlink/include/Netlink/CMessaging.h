#pragma once

#include "Netlink/CNetAllocator.h"
#include "Netlink/CNetMutex.h"
#include "Netlink/allocHooks.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>

class CMessage;
class NetBitStream;

/// The message queues of a room, carried in packet slot 1. Reliable messages are sent again
/// until every destination has acknowledged them, duplicates are dropped by sender serial, and
/// the server forwards what clients send to other clients. The game polls the receive queue
/// by type name. Game thread; the queues carry their own locks.
class CMessaging : public CNetAllocated
{
public:
    /// Creates the instance when missing; 0, -1 when it cannot be allocated.
    [[nodiscard]] static int Initialize();
    /// The instance, created on first use; null only when it cannot be allocated.
    [[nodiscard]] static CMessaging* Get();
    /// Deletes the instance and every queued message.
    static void Terminate();
    [[nodiscard]] static bool IsInitialized();
    /// Per-frame upkeep; nothing to do.
    void Update() {}

    /// Sends to every member; takes ownership (null is ignored).
    void SendMsg(CMessage* message);
    /// Sends to one member; to this device it is received at once. Takes ownership.
    void SendMsgTo(CMessage* message, int memberId);
    /// Queues a message whose destinations are set; a local one is received at once. Takes
    /// ownership.
    void AddToSendQueue(CMessage* message);
    /// The oldest unhandled received message of that type; null when none. The queue keeps
    /// owning it: the consumer sets its done flag once handled.
    [[nodiscard]] CMessage* GetMessageFromQueue(const char* typeName);
    /// The next unhandled received message of that type after after (null: from the oldest),
    /// so that a consumer can leave a message for another one and look further; null when
    /// none, or when after is no longer queued.
    [[nodiscard]] CMessage* GetMessageFromQueue(const char* typeName, const CMessage* after);
    [[nodiscard]] bool IsMessageReceived(const char* typeName);
    /// Deletes every queued message and the packet history; all also forgets the senders'
    /// serials and restarts this device's serials at 0.
    void ResetQueues(bool all);

    /// Delivery of the send queue after the frame's send pass: the server's own broadcasts
    /// reach its receive queue, and finished messages are deleted.
    void ProcessSendQueue();
    /// Deletes handled and expired received messages.
    void ProcessRecvQueue();

    /// The packet-slot callbacks, forwarding to the instance.
    static bool sWritePacketData(int memberId, int sequence, NetBitStream& stream);
    static void sReadPacketData(int memberId, int sequence, NetBitStream& stream);
    static void sProcessAcknowledgedPacket(int memberId, int sequence);
    static void sProcessLostPacket(int memberId, int sequence);

    virtual ~CMessaging();
    CMessaging(const CMessaging&) = delete;
    CMessaging& operator=(const CMessaging&) = delete;

    /// Number of messages in the send queue; for diagnostics.
    [[nodiscard]] std::size_t GetSendQueueSize();
    /// The send queue's message at index in send order; null past the end. The queue keeps
    /// owning it; valid until the next send pass.
    [[nodiscard]] CMessage* GetQueuedMessage(std::size_t index);

private:
    template <typename K, typename V>
    using Map = std::map<K, V, std::less<K>, CNetAllocator<std::pair<const K, V>>>;
    using IdSet = std::set<std::uint16_t, std::less<std::uint16_t>, CNetAllocator<std::uint16_t>>;
    using OwnedMessage = std::unique_ptr<CMessage>;
    using Queue = std::list<OwnedMessage, CNetAllocator<OwnedMessage>>;

    CMessaging();
    bool WritePacketData(int memberId, int sequence, NetBitStream& stream);
    /// Reads the messages of a packet of member fromMember.
    void ReadPacketData(int fromMember, NetBitStream& stream);
    /// Makes the message's sender agree with the member its packet came from; false when it
    /// is to be dropped.
    [[nodiscard]] static bool TakeSenderFromPacket(CMessage& message, int fromMember);
    /// An acknowledged packet completes its messages for the member, a lost one makes them due
    /// again for it.
    void ReportPacket(int memberId, int sequence, bool acknowledged);
    /// Writes the messages due for the member; the ids written.
    IdSet PackMessages(int memberId, NetBitStream& stream);
    /// Queues a copy when it is for this device and new, forwards a copy on the server; the
    /// message itself goes at the end.
    void ReceiveMessage(OwnedMessage message);
    /// Queues message (null is ignored) after its serial's bookkeeping.
    void AddToRecvQueue(OwnedMessage message);
    /// Queues message for sending, in priority order.
    void QueueForSending(OwnedMessage message);
    /// Records the message's serial; ids skipped over become missing.
    void ProcessMissingMessages(const CMessage& message);
    void AddMissingMessages(int memberId, std::int32_t from, std::int32_t to);
    [[nodiscard]] bool HasMessageBeenQueued(const CMessage& message);
    static void DeleteDone(Queue& queue);

    bool m_initialized = false;
    CNetMutex m_recvMutex;
    CNetMutex m_sendMutex;
    CNetMutex m_serialMutex;
    Queue m_recvQueue;
    Queue m_sendQueue;
    IdSet m_missing;
    Map<int, std::int32_t> m_newestSerial;
    Map<int, std::int32_t> m_oldestSerial;
    Map<int, Map<int, IdSet>> m_history;
};
