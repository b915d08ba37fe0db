#include "Netlink/CNetPlayerManager.h"

#include "Netlink/COnline.h"
#include "support/TestMemberDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

constexpr int SERVER = 0;
constexpr int MAX_PLAYERS = 4;

/// The codes and player ids of the public events, oldest first; the queue is emptied.
std::vector<std::pair<int, int>> TakeEvents(CNetPlayerManager& manager)
{
    std::vector<std::pair<int, int>> events;
    for (int code = CNetPlayerManager::PLAYER_EVENT_ACTIVATED;
         code <= CNetPlayerManager::PLAYER_EVENT_HOST_CHANGED; ++code)
    {
        int id = 0;
        while (manager.m_events.GetEventData(code, &id, sizeof(id)) == sizeof(id))
        {
            static_cast<void>(manager.m_events.ConsumeEvent(code));
            events.emplace_back(code, id);
        }
    }
    return events;
}

class NetPlayerManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_directory.m_roomMask = 0b1111'1111'1111'1111'1111;
        ASSERT_EQ(CNetPlayerManager::Initialize(MAX_PLAYERS), 0);
        m_manager = GetNetPlayerMgr();
    }
    void TearDown() override { CNetPlayerManager::Terminate(); }

    /// A client's player as the server sees it once the client has taken it.
    void Activate(int playerId)
    {
        ASSERT_TRUE(m_manager->GetPlayer(playerId, true)->state.SetValue(NETPLAYER_STATE_ACTIVE));
    }

    TestMemberDirectory m_directory{SERVER, SERVER, TRANSPORT_UDP, TRANSPORT_TCP};
    CNetPlayerManager* m_manager = nullptr;
};

TEST_F(NetPlayerManagerTest, TheServersFirstPlayerIsActiveAndHostAfterOneUpdate)
{
    ASSERT_EQ(m_manager->AddPlayer(SERVER, 0), 0);
    CNetPlayerInfo* first = m_manager->GetPlayer(0, true);
    EXPECT_EQ(first->state.GetValue(), NETPLAYER_STATE_TAKEN);
    EXPECT_EQ(m_manager->GetHostPlayerId(), 0);
    EXPECT_EQ(first->name.GetValue(), "Knight");
    ASSERT_EQ(m_manager->Update(0), 0);
    EXPECT_TRUE(first->IsActive());
    EXPECT_TRUE(first->IsHost());
    EXPECT_EQ(TakeEvents(*m_manager), (std::vector<std::pair<int, int>>{
                                          {CNetPlayerManager::PLAYER_EVENT_ACTIVATED, 0},
                                          {CNetPlayerManager::PLAYER_EVENT_LOCAL_ACTIVATED, 0}}));
    EXPECT_EQ(m_manager->AddPlayer(SERVER, 0), CNetPlayerManager::ADD_PRESENT);
    EXPECT_EQ(m_manager->GetPlayer(7)->playerId.GetValue(), CNetPlayerManager::STANDBY_PLAYER_ID);
    EXPECT_FALSE(m_manager->GetPlayer(7)->IsActive());
}

TEST_F(NetPlayerManagerTest, NamesTakeTheDecimalMemberIdAndTheRoomIsBoundedAndChecked)
{
    ASSERT_EQ(m_manager->AddPlayer(SERVER, 0), 0);
    m_directory.m_name = "Rook";
    ASSERT_EQ(m_manager->AddPlayer(2, 0), 0);
    EXPECT_EQ(m_manager->GetPlayer(1, true)->state.GetValue(), NETPLAYER_STATE_ADDED);
    Activate(1);
    ASSERT_EQ(m_manager->Update(0), 0);
    ASSERT_EQ(m_manager->AddPlayer(17, 0), 0);
    Activate(2);
    ASSERT_EQ(m_manager->Update(0), 0);
    EXPECT_EQ(m_manager->GetPlayer(1)->name.GetValue(), "Rook");
    EXPECT_EQ(m_manager->GetPlayer(2)->name.GetValue(), "Rook (17)");
    m_directory.m_name = "A name as long as the record can hold";
    ASSERT_EQ(m_manager->AddPlayer(3, 0), 0);
    Activate(3);
    ASSERT_EQ(m_manager->Update(0), 0);
    EXPECT_EQ(m_manager->GetPlayer(3)->name.GetValue(), "A name as long as the record ca");
    EXPECT_EQ(m_manager->GetPlayerCount(), MAX_PLAYERS);
    EXPECT_EQ(m_manager->AddPlayer(4, 0), CNetPlayerManager::ADD_FULL);

    // Members that left lose their players, except member 0.
    m_directory.m_roomMask = 0b10;
    ASSERT_EQ(m_manager->Update(0), 0);
    ASSERT_EQ(m_manager->Update(0), 0);
    EXPECT_EQ(m_manager->GetPlayerIdList(), std::vector<int>{0});
    m_directory.m_roomMask = 0;
    EXPECT_EQ(m_manager->AddPlayer(2, 0), CNetPlayerManager::ADD_INVALID);
    EXPECT_EQ(m_manager->AddPlayer(SERVER, -1), CNetPlayerManager::ADD_INVALID);
}

TEST_F(NetPlayerManagerTest, AMemberThatSaysItHostsMakesItsFirstActivePlayerTheHost)
{
    ASSERT_EQ(m_manager->AddPlayer(2, 0), 0);
    ASSERT_EQ(m_manager->AddPlayer(3, 1), 0);
    ASSERT_EQ(m_manager->AddPlayer(3, 0), 0);
    Activate(0);
    Activate(1);
    ASSERT_EQ(m_manager->Update(0), 0);
    ASSERT_EQ(m_manager->GetHostPlayerId(), 0);

    // Member 3's first player (local index 0) is not active yet; member 4 has none.
    EXPECT_FALSE(m_manager->MakeMemberHost(3));
    EXPECT_FALSE(m_manager->MakeMemberHost(4));
    EXPECT_EQ(m_manager->GetHostPlayerId(), 0);
    Activate(2);
    EXPECT_TRUE(m_manager->MakeMemberHost(3));
    EXPECT_EQ(m_manager->GetHostPlayerId(), 2);
    EXPECT_FALSE(m_manager->MakeMemberHost(3));
    EXPECT_EQ(m_manager->GetHostPlayerId(), 2);
}

TEST_F(NetPlayerManagerTest, TheHostMovesOnceToThePlayersOwnMemberThenTheServerThenAny)
{
    ASSERT_EQ(m_manager->AddPlayer(2, 0), 0);
    ASSERT_EQ(m_manager->AddPlayer(2, 1), 0);
    ASSERT_EQ(m_manager->AddPlayer(SERVER, 0), 0);
    ASSERT_EQ(m_manager->AddPlayer(3, 0), 0);
    Activate(0);
    Activate(1);
    Activate(3);
    ASSERT_EQ(m_manager->Update(0), 0);
    EXPECT_EQ(m_manager->GetHostPlayerId(), 0);
    static_cast<void>(TakeEvents(*m_manager));

    // A player leaving hands the host to another player of its member; a freed one (whose
    // member is gone) to the server's player, and then to anyone.
    const struct
    {
        int leaving;
        bool freed;
        int host;
    } steps[] = {{0, false, 1}, {1, true, 2}, {2, true, 3}};
    for (const auto& step : steps)
    {
        CNetPlayerInfo* leaving = m_manager->GetPlayer(step.leaving);
        if (step.freed)
        {
            leaving->Remove();
        }
        else
        {
            ASSERT_TRUE(leaving->state.SetValue(NETPLAYER_STATE_LEAVE_REQUESTED));
        }
        ASSERT_EQ(m_manager->Update(0), 0);
        ASSERT_EQ(m_manager->Update(0), 0);
        EXPECT_EQ(m_manager->GetHostPlayerId(), step.host);
        const auto events = TakeEvents(*m_manager);
        const auto raised = [&](int code, int id)
        { return std::count(events.begin(), events.end(), std::make_pair(code, id)); };
        EXPECT_EQ(raised(CNetPlayerManager::PLAYER_EVENT_HOST_CHANGED, step.host), 1)
            << step.leaving;
        EXPECT_EQ(events.size(), step.freed ? 3u : 2u) << "left, removed when freed, host";
    }
}

}  // namespace
