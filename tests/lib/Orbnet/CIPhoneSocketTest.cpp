// The POSIX socket on loopback: the host cache, the resolve and connect limits on an injected
// clock, servers, and datagrams. Cases that touch the process-wide host cache run in a child.
#include "CIPhoneSocket.h"

#include "Orbnet/OrbnetHostCache.h"
#include "support/MemoryLimitedChild.h"
#include "support/OrbnetTestDoubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr std::size_t CHILD_BUDGET_BYTES = 256U << 20;

class CIPhoneSocketTest : public testing::Test
{
protected:
    CIPhoneSocketTest() { settings.clock = &clock; }

    std::unique_ptr<OrbnetSocket> MakeSocket(const char* host = nullptr, int port = 0)
    {
        return OrbnetSocketFactory::GetSocket(host, port, nullptr, settings);
    }

    /// A listening stream socket on 127.0.0.1 and a free port.
    std::unique_ptr<OrbnetSocket> MakeListener(int& port, int backlog)
    {
        std::unique_ptr<OrbnetSocket> listener = MakeSocket();
        EXPECT_TRUE(listener->CreateTcpSocket());
        port = listener->Bind("127.0.0.1", 0);
        EXPECT_GT(port, 0);
        EXPECT_TRUE(listener->Listen(backlog));
        return listener;
    }

    ManualOrbnetClock clock;
    OrbnetSettings settings;
};

TEST_F(CIPhoneSocketTest, TheFirstFourHostsStayCachedAndAFifthIsResolvedEachTime)
{
    const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
        CHILD_BUDGET_BYTES,
        []
        {
            std::string text;
            const char* names[] = {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
            for (int round = 0; round < 2; ++round)
            {
                for (const char* name : names)
                {
                    OrbnetHostEntry entry;
                    const bool resolved = OrbnetHostCache::Shared().Resolve(name, entry);
                    text += std::to_string(resolved) + std::to_string(entry.address[3]) +
                            std::to_string(OrbnetHostCache::Shared().IsCached(name)) + " ";
                }
            }
            OrbnetHostEntry entry;
            text += std::to_string(
                OrbnetHostCache::Shared().Resolve(std::string(1025, 'a').c_str(), entry));
            return text;
        });
    ASSERT_TRUE(outcome.returned) << outcome.ending;
    EXPECT_EQ(outcome.text, "111 121 131 141 150 111 121 131 141 150 0");
}

TEST_F(CIPhoneSocketTest, ANameThatNeverResolvesFailsAfter9999Ms)
{
    // Longer than any name the resolver is asked for, so it never leaves the machine.
    const std::string name(1025, 'a');
    std::unique_ptr<OrbnetSocket> socket = MakeSocket(name.c_str(), 80);
    socket->Start();
    socket->Run();
    EXPECT_EQ(socket->GetState(), OrbnetSocket::STATE_RESOLVING);
    clock.nowMs += 9999;
    socket->Run();
    EXPECT_EQ(socket->GetState(), OrbnetSocket::STATE_RESOLVING);
    testing::internal::CaptureStderr();
    clock.nowMs += 1;
    socket->Run();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("does not resolve"), std::string::npos);
    EXPECT_EQ(socket->GetState(), OrbnetSocket::STATE_ERROR);

    std::unique_ptr<OrbnetSocket> lobby = MakeSocket();
    const std::uint32_t start = clock.nowMs;
    EXPECT_FALSE(lobby->ConnectByName(name.c_str(), 80));
    clock.nowMs = start + 9999;
    EXPECT_FALSE(lobby->ConnectByName(name.c_str(), 80));
    EXPECT_NE(lobby->GetState(), OrbnetSocket::STATE_ERROR);
    clock.nowMs = start + 10000;
    EXPECT_FALSE(lobby->ConnectByName(name.c_str(), 80));
    EXPECT_EQ(lobby->GetState(), OrbnetSocket::STATE_ERROR);
}

TEST_F(CIPhoneSocketTest, AConnectWithoutAnAnswerFailsAfter30000Ms)
{
    // A listener that accepts nothing fills its queue; the first connect past it stays in
    // progress, since the kernel drops its handshake.
    int port = 0;
    std::unique_ptr<OrbnetSocket> listener = MakeListener(port, 0);
    std::vector<std::unique_ptr<OrbnetSocket>> queued;
    std::unique_ptr<OrbnetSocket> waiting;
    std::uint32_t start = 0;
    for (int attempt = 0; attempt < 8 && waiting == nullptr; ++attempt)
    {
        std::unique_ptr<OrbnetSocket> candidate = MakeSocket();
        start = clock.nowMs;
        if (PumpUntil([] {}, [&] { return candidate->ConnectByName("127.0.0.1", port); }, 100))
        {
            queued.push_back(std::move(candidate));
        }
        else
        {
            waiting = std::move(candidate);
        }
    }
    ASSERT_NE(waiting, nullptr);
    clock.nowMs = start + 30000;
    EXPECT_FALSE(waiting->ConnectByName("127.0.0.1", port));
    EXPECT_NE(waiting->GetState(), OrbnetSocket::STATE_ERROR);
    testing::internal::CaptureStderr();
    clock.nowMs = start + 30001;
    EXPECT_FALSE(waiting->ConnectByName("127.0.0.1", port));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("connect timed out"), std::string::npos);
    EXPECT_EQ(waiting->GetState(), OrbnetSocket::STATE_ERROR);
}

TEST_F(CIPhoneSocketTest, AServerAcceptsAConnectionByNameAndTheyTalk)
{
    int port = 0;
    std::unique_ptr<OrbnetSocket> listener = MakeListener(port, 4);
    std::unique_ptr<OrbnetSocket> client = MakeSocket("127.0.0.1", port);
    ASSERT_TRUE(PumpUntil([] {}, [&] { return client->ConnectByName("127.0.0.1", 0); }, 500));
    ASSERT_TRUE(PumpUntil([] {}, [&] { return listener->Select(false) > 0; }, 500));
    std::unique_ptr<OrbnetSocket> accepted = listener->Accept();
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(accepted->GetAcceptIP(), "127.0.0.1");
    EXPECT_EQ(accepted->GetAcceptPort(), client->GetSocketPort());
    EXPECT_EQ(accepted->GetSocketType(), 1);
    EXPECT_EQ(client->Send("ping", 4), 4);
    ASSERT_TRUE(PumpUntil([] {}, [&] { return accepted->Select(false) > 0; }, 500));
    char buffer[8] = {};
    EXPECT_EQ(accepted->Recv(buffer, sizeof(buffer)), 4);
    EXPECT_STREQ(buffer, "ping");
    client->CloseSocket();
    ASSERT_TRUE(PumpUntil([] {}, [&] { return accepted->Select(false) > 0; }, 500));
    EXPECT_EQ(accepted->Recv(buffer, sizeof(buffer)), 0);
}

TEST_F(CIPhoneSocketTest, ABusyPortGivesTheNextFreeOne)
{
    int port = 0;
    std::unique_ptr<OrbnetSocket> listener = MakeListener(port, 1);
    std::unique_ptr<OrbnetSocket> second = MakeSocket();
    ASSERT_TRUE(second->CreateTcpSocket());
    const int bound = second->Bind("127.0.0.1", port);
    EXPECT_GT(bound, port);
    EXPECT_EQ(second->GetSocketPort(), bound);
    std::unique_ptr<OrbnetSocket> unopened = MakeSocket();
    EXPECT_EQ(unopened->Bind("127.0.0.1", port), -1);
}

TEST_F(CIPhoneSocketTest, DatagramsNameTheirSender)
{
    std::unique_ptr<OrbnetSocket> receiver = MakeSocket();
    std::unique_ptr<OrbnetSocket> sender = MakeSocket();
    ASSERT_TRUE(receiver->CreateUdpSocket());
    ASSERT_TRUE(sender->CreateUdpSocket());
    EXPECT_EQ(receiver->GetSocketType(), 2);
    const int port = receiver->Bind("127.0.0.1", 0);
    const int senderPort = sender->Bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    EXPECT_EQ(sender->SendTo("echo", 4, "127.0.0.1", port), 4);
    EXPECT_EQ(sender->SendTo("echo", 4, "not an address", port), -1);
    ASSERT_TRUE(PumpUntil([] {}, [&] { return receiver->Select(false) > 0; }, 500));
    char buffer[8] = {};
    std::string address;
    int from = 0;
    EXPECT_EQ(receiver->RecvFromUnkownIP(buffer, sizeof(buffer), address, from), 4);
    EXPECT_STREQ(buffer, "echo");
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(from, senderPort);
}

}  // namespace
