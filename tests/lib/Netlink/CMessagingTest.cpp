#include "Netlink/CMessaging.h"

#include "Netlink/CMessage.h"
#include "Netlink/COnline.h"
#include "Netlink/NetBitStream.h"
#include "support/TestMemberDirectory.h"
#include "support/TestNote.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

namespace
{

constexpr int MESSAGING_SERVER = 0;
constexpr int CLIENT = 1;
constexpr int OTHER_CLIENT = 2;

class MessagingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestNote::Register());
        m_directory.m_roomMask = 0b111;
        ASSERT_EQ(CMessaging::Initialize(), 0);
    }
    void TearDown() override { CMessaging::Terminate(); }

    /// A note as a member sent it, to every member.
    static std::unique_ptr<CMessage> NoteFrom(int sender, std::int32_t serial, int value)
    {
        std::unique_ptr<CMessage> note(CMessage::CreateMessage(TestNote::NAME, false));
        note->serial = serial;
        note->senderMemberId = sender;
        note->destinationMask = 0b111;
        static_cast<TestNote*>(note.get())->m_data.value = value;
        return note;
    }
    /// A messaging section carrying the messages.
    static NetBitStream Section(const std::vector<CMessage*>& messages)
    {
        NetBitStream stream(512);
        stream.WriteBit(1);
        for (CMessage* message : messages)
        {
            stream.WriteBit(1);
            message->Serialize(stream);
        }
        stream.WriteBit(0);
        return stream;
    }
    /// The values of the unhandled received notes, oldest first; they become handled.
    static std::vector<int> TakeReceived()
    {
        std::vector<int> values;
        while (CMessage* note = CMessaging::Get()->GetMessageFromQueue(TestNote::NAME))
        {
            values.push_back(static_cast<TestNote*>(note)->m_data.value);
            note->done = true;
        }
        return values;
    }
    /// The values of the notes written into the next packet to the member.
    static std::vector<int> Packet(int member, int sequence)
    {
        NetBitStream stream(512);
        if (!CMessaging::sWritePacketData(member, sequence, stream))
        {
            return {};
        }
        std::vector<int> values;
        static_cast<void>(stream.ReadBit());
        while (stream.ReadBit() == 1)
        {
            std::unique_ptr<CMessage> note(CMessage::Unserialize(stream));
            values.push_back(note != nullptr ? static_cast<TestNote*>(note.get())->m_data.value
                                             : -1);
        }
        return values;
    }

    TestMemberDirectory m_directory{CLIENT, MESSAGING_SERVER, TRANSPORT_UDP, TRANSPORT_TCP};
};

TEST_F(MessagingTest, ARegisteredNameKeepsItsIdAndAMessageSurvivesItsWireForm)
{
    const int first = CMessage::RegisterMessageType("RegistryFirst", &TestNote::Create);
    const int second = CMessage::RegisterMessageType("RegistrySecond", &TestNote::Create);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(CMessage::RegisterMessageType("RegistryFirst", &TestNote::Create), first);

    const std::unique_ptr<CMessage> note = NoteFrom(OTHER_CLIENT, 77, 1234);
    note->destinationMask = 0x80000003u;
    const std::unique_ptr<CMessage> copy(note->Duplicate());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->serial, 77);
    EXPECT_EQ(copy->senderMemberId, OTHER_CLIENT);
    EXPECT_EQ(copy->destinationMask, 0x80000003u);
    EXPECT_EQ(static_cast<TestNote*>(copy.get())->m_data.value, 1234);
    EXPECT_EQ(copy->GetHash(), (77 % 4096) * 16 + 4);
}

TEST_F(MessagingTest, SerialsOutOfOrderAreQueuedOnceAndAnUnknownTypeFailsThePacket)
{
    // Serials 5, 9, 7, 7, 6, 8, 9 from one sender: every serial arrives once.
    for (const int serial : {5, 9, 7, 7, 6, 8, 9})
    {
        const std::unique_ptr<CMessage> note = NoteFrom(OTHER_CLIENT, serial, serial);
        NetBitStream section = Section({note.get()});
        CMessaging::sReadPacketData(MESSAGING_SERVER, 1, section);
    }
    EXPECT_EQ(TakeReceived(), (std::vector<int>{5, 9, 7, 6, 8}));

    NetBitStream forged(64);
    forged.WriteBit(1);
    forged.WriteBit(1);
    forged.WriteU32(250, 8);
    forged.WriteU32(0, 32);
    CMessaging::sReadPacketData(MESSAGING_SERVER, 2, forged);
    EXPECT_NE(forged.GetErrorFlags() & NetBitStream::ERROR_READ, 0u);
    EXPECT_TRUE(TakeReceived().empty());

    // A forged jump of two billion serials is recorded without walking them all, both ways.
    // Timed in this thread's CPU time, which a loaded machine does not stretch.
    const auto threadCpu = []
    {
        timespec now{};
        (void)clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    };
    const auto start = threadCpu();
    for (const std::int32_t serial : {2000000000, -2000000000})
    {
        const std::unique_ptr<CMessage> far = NoteFrom(OTHER_CLIENT, serial, 1);
        NetBitStream section = Section({far.get()});
        CMessaging::sReadPacketData(MESSAGING_SERVER, 3, section);
    }
    const auto elapsed = threadCpu() - start;
    EXPECT_EQ(TakeReceived(), (std::vector<int>{1, 1}));
    EXPECT_LT(elapsed, std::chrono::milliseconds(100)) << "a jump costs what 4096 serials cost";
}

TEST_F(MessagingTest, AReliableMessageGoesAgainAfterALossAndEndsWhenAcknowledged)
{
    CMessaging* messaging = CMessaging::Get();
    messaging->SendMsg(NoteFrom(CLIENT, 1, 10).release());
    std::unique_ptr<CMessage> everyPacket = NoteFrom(CLIENT, 2, 20);
    everyPacket->sendPriority = 0;
    messaging->SendMsg(everyPacket.release());

    EXPECT_EQ(Packet(MESSAGING_SERVER, 1), (std::vector<int>{20, 10})) << "priority 0 goes first";
    EXPECT_EQ(Packet(MESSAGING_SERVER, 2), std::vector<int>{20}) << "10 is in flight";
    CMessaging::sProcessLostPacket(MESSAGING_SERVER, 1);
    EXPECT_EQ(Packet(MESSAGING_SERVER, 3), (std::vector<int>{20, 10})) << "10 is due again";
    CMessaging::sProcessAcknowledgedPacket(MESSAGING_SERVER, 2);
    messaging->ProcessSendQueue();
    EXPECT_EQ(messaging->GetSendQueueSize(), 1u);
    EXPECT_TRUE(Packet(MESSAGING_SERVER, 4).empty()) << "the server holds 20, 10 is in flight";
    CMessaging::sProcessAcknowledgedPacket(MESSAGING_SERVER, 3);
    messaging->ProcessSendQueue();
    EXPECT_EQ(messaging->GetSendQueueSize(), 0u);
    CMessaging::sProcessLostPacket(MESSAGING_SERVER, 4);
    EXPECT_TRUE(Packet(MESSAGING_SERVER, 5).empty());

    // An unreliable message is retired after one send step even when nothing was sent.
    std::unique_ptr<CMessage> once = NoteFrom(CLIENT, 3, 30);
    once->reliable = false;
    messaging->SendMsg(once.release());
    messaging->ProcessSendQueue();
    EXPECT_EQ(messaging->GetSendQueueSize(), 0u);
}

TEST_F(MessagingTest, TheServerForwardsAndDeliversItsOwnMessagesOnce)
{
    m_directory.m_memberId = MESSAGING_SERVER;
    CMessaging* messaging = CMessaging::Get();

    // A client's broadcast is queued here and goes on to both clients (the sender's loopback).
    const std::unique_ptr<CMessage> fromClient = NoteFrom(CLIENT, 3, 40);
    NetBitStream section = Section({fromClient.get()});
    CMessaging::sReadPacketData(CLIENT, 1, section);
    EXPECT_EQ(TakeReceived(), std::vector<int>{40});
    EXPECT_EQ(Packet(OTHER_CLIENT, 1), std::vector<int>{40});
    EXPECT_EQ(Packet(CLIENT, 1), std::vector<int>{40});

    // The server's own broadcast reaches its receive queue in the send step, once.
    messaging->SendMsg(NoteFrom(MESSAGING_SERVER, 0, 50).release());
    messaging->ProcessSendQueue();
    messaging->ProcessSendQueue();
    EXPECT_EQ(TakeReceived(), std::vector<int>{50});

    // A server-only message made here is received at once and never sent.
    std::unique_ptr<CMessage> serverOnly(CMessage::CreateMessage(TestNote::NAME, true));
    serverOnly->destinationMode = CMessage::DESTINATION_SERVER;
    static_cast<TestNote*>(serverOnly.get())->m_data.value = 60;
    messaging->SendMsg(serverOnly.release());
    EXPECT_EQ(TakeReceived(), std::vector<int>{60});
    EXPECT_EQ(Packet(OTHER_CLIENT, 2), std::vector<int>{50});
}

TEST_F(MessagingTest, AReceivedMessageExpiresAfterItsLifetime)
{
    COnline* online = GetOnline();
    const std::uint32_t frame = online->m_frameCount;
    online->m_frameCount = 10;
    std::unique_ptr<CMessage> note(CMessage::CreateMessage(TestNote::NAME, true));
    note->lifetimeFrames = 3;
    CMessaging::Get()->SendMsgTo(note.release(), CLIENT);
    for (const std::uint32_t now : {11u, 13u})
    {
        online->m_frameCount = now;
        CMessaging::Get()->ProcessRecvQueue();
        EXPECT_TRUE(CMessaging::Get()->IsMessageReceived(TestNote::NAME)) << now;
    }
    online->m_frameCount = 14;
    CMessaging::Get()->ProcessRecvQueue();
    EXPECT_FALSE(CMessaging::Get()->IsMessageReceived(TestNote::NAME));
    online->m_frameCount = frame;
}

}  // namespace
