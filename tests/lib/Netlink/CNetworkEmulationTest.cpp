#include "Netlink/CNetworkEmulation.h"

#include "Netlink/COnline.h"
#include "Netlink/CTransportManager.h"
#include "support/NetTestSupport.h"
#include "support/RecordingTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

class NetworkEmulationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GetOnline()->SetClock(&m_clock);
        ASSERT_EQ(CTransportManager::Initialize(), 0);
        m_transport = new RecordingTransport(TRANSPORT_UDP, nullptr);
        ASSERT_GE(GetTransportMgr()->AddTransport(m_transport), 0);
        m_emulation = CNetworkEmulation::Get();
        ASSERT_NE(m_emulation, nullptr);
        m_to.m_udpAddress = 0x0100007F;
        m_to.m_udpPort = 9;
        m_to.m_transportMask = 1;
    }
    void TearDown() override
    {
        CTransportManager::Terminate();
        GetOnline()->SetClock(nullptr);
    }

    int Send(tPACKET_TYPE type, const std::string& payload)
    {
        return GetTransportMgr()->Send(m_transport, m_to, type, payload.data(),
                                       static_cast<int>(payload.size()));
    }
    /// The payloads sent so far (whole frames only; other sends appear as "<n bytes>").
    std::vector<std::string> Sent()
    {
        std::vector<std::string> payloads;
        for (const auto& sent : m_transport->TakeSent())
        {
            const std::string frame(sent.m_bytes.begin(), sent.m_bytes.end());
            payloads.push_back(frame.size() >= 8 && frame[4] == static_cast<char>(frame.size())
                                   ? frame.substr(8)
                                   : "<" + std::to_string(frame.size()) + " bytes>");
        }
        return payloads;
    }

    ManualNetClock m_clock;
    RecordingTransport* m_transport = nullptr;
    CNetworkEmulation* m_emulation = nullptr;
    CNetworkId m_to;
};

TEST_F(NetworkEmulationTest, EachFaultAtCertainty)
{
    using Faults = CNetworkEmulation::tFaults;
    struct Case
    {
        const char* name;
        Faults faults;
        std::vector<std::string> expected;
    };
    Faults drop;
    drop.m_drop = 1;
    Faults duplicate;
    duplicate.m_duplicate = 1;
    Faults truncate;
    truncate.m_truncate = 1;
    const Case cases[] = {
        {"none", Faults(), {"frame"}},
        {"drop", drop, {}},
        {"duplicate", duplicate, {"frame", "frame"}},
    };
    for (const Case& c : cases)
    {
        m_emulation->Enable(7);
        m_emulation->SetFaults(PACKET_TYPE_COUNT, c.faults);
        EXPECT_EQ(Send(PACKET_TYPE_PACKET, "frame"), 13) << c.name;
        EXPECT_EQ(Sent(), c.expected) << c.name;
    }

    m_emulation->SetFaults(PACKET_TYPE_COUNT, truncate);
    EXPECT_EQ(Send(PACKET_TYPE_PACKET, "frame"), 13);
    const auto cut = m_transport->TakeSent();
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_LT(cut[0].m_bytes.size(), 13u);
    EXPECT_GT(cut[0].m_bytes.size(), 0u);

    Faults flip;
    flip.m_flipBit = 1;
    m_emulation->SetFaults(PACKET_TYPE_COUNT, flip);
    const std::string payload(100, '\0');
    static_cast<void>(Send(PACKET_TYPE_PACKET, payload));
    const auto flipped = m_transport->TakeSent();
    ASSERT_EQ(flipped.size(), 1u);
    int differentBits = 0;
    const std::string clean = std::string("\xE5\xBE\x00\xB0\x6C\x00\x06\x00", 8) + payload;
    for (std::size_t i = 0; i < clean.size(); ++i)
    {
        differentBits +=
            __builtin_popcount(static_cast<std::uint8_t>(clean[i] ^ flipped[0].m_bytes[i]));
    }
    EXPECT_EQ(differentBits, 1);
}

TEST_F(NetworkEmulationTest, DelayAndReorderHoldFrames)
{
    CNetworkEmulation::tFaults delay;
    delay.m_delay = 1;
    delay.m_delayMs = 50;
    CNetworkEmulation::tFaults reorder;
    reorder.m_reorder = 1;
    m_emulation->Enable(3);
    m_emulation->SetFaults(PACKET_TYPE_PACKET, delay);
    m_emulation->SetFaults(PACKET_TYPE_MATCHING, reorder);

    EXPECT_EQ(Send(PACKET_TYPE_PACKET, "late"), 12);
    EXPECT_EQ(Send(PACKET_TYPE_MATCHING, "second"), 14);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Send(PACKET_TYPE_CONNECTION, "first"), 13);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"first", "second"}));

    m_clock.Advance(49);
    m_emulation->ReleaseDue(static_cast<std::uint32_t>(m_clock.m_nowMs));
    EXPECT_TRUE(Sent().empty());
    m_clock.Advance(1);
    ASSERT_TRUE(WaitFor([&] { return !m_transport->TakeSent().empty(); }));
}

TEST_F(NetworkEmulationTest, HeldFramesOfADeletedTransportAreDropped)
{
    CNetworkEmulation::tFaults delay;
    delay.m_delay = 1;
    delay.m_delayMs = 10;
    m_emulation->Enable(3);
    m_emulation->SetFaults(PACKET_TYPE_COUNT, delay);
    static_cast<void>(Send(PACKET_TYPE_PACKET, "held"));
    m_transport->m_peer = m_to;
    EXPECT_EQ(GetTransportMgr()->Disconnect(m_to), 0);
    m_clock.Advance(100);
    m_emulation->ReleaseDue(static_cast<std::uint32_t>(m_clock.m_nowMs));
}

TEST_F(NetworkEmulationTest, SeedGivesARepeatableSequence)
{
    const auto pattern = [&](std::uint32_t seed)
    {
        EXPECT_TRUE(m_emulation->Configure(("seed=" + std::to_string(seed) + ",drop=0.5").c_str()));
        std::string kept;
        for (int i = 0; i < 200; ++i)
        {
            static_cast<void>(Send(PACKET_TYPE_PACKET, "x"));
            kept += m_transport->TakeSent().empty() ? '0' : '1';
        }
        return kept;
    };
    const std::string first = pattern(11);
    const std::string again = pattern(11);
    const std::string other = pattern(12);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    const auto dropped = std::count(first.begin(), first.end(), '0');
    EXPECT_GT(dropped, 60);
    EXPECT_LT(dropped, 140);
}

TEST_F(NetworkEmulationTest, SettingsText)
{
    EXPECT_TRUE(m_emulation->Configure("seed=5,drop=1,types=5+6"));
    EXPECT_TRUE(m_emulation->IsEnabled());
    static_cast<void>(Send(PACKET_TYPE_PACKET, "dropped"));
    static_cast<void>(Send(PACKET_TYPE_MATCHING, "kept"));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"kept"}));

    m_emulation->Disable();
    const char* bad[] = {"drop=2", "drop=x", "types=10", "colour=1", "seed", "delay_ms=-1"};
    for (const char* text : bad)
    {
        EXPECT_FALSE(m_emulation->Configure(text)) << text;
        EXPECT_FALSE(m_emulation->IsEnabled()) << text;
    }
}

TEST(NetworkEmulationEnvironmentTest, EnvironmentSwitchesItOn)
{
    ASSERT_EQ(setenv("NETLINK_EMULATION", "seed=1,duplicate=0.5", 1), 0);
    ASSERT_EQ(CTransportManager::Initialize(), 0);
    unsetenv("NETLINK_EMULATION");
    ASSERT_NE(CNetworkEmulation::Get(), nullptr);
    EXPECT_TRUE(CNetworkEmulation::Get()->IsEnabled());
    CTransportManager::Terminate();
    EXPECT_EQ(CNetworkEmulation::Get(), nullptr);
}

}  // namespace
