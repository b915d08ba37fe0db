// The device music controller over a scripted player: the passes of the command thread are run
// by the test on an installed clock, except in the last test, where the controller's own thread
// runs them. The playlists query always runs on a real thread of its own.
#include "ZelliPodController.h"

#include "support/FakeMusicPlayer.h"
#include "zell/ZellTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{

using zell::ZelliPodAsyncQuery;
using zell::ZelliPodController;
using zell_test::FakeMusicPlayer;

double s_nowSec = 100.0;
std::vector<std::string> s_events;

double TestClock()
{
    return s_nowSec;
}

void OnState(int state)
{
    s_events.push_back("state " + std::to_string(state));
}

void OnSong()
{
    s_events.push_back("song");
}

void OnLibrary()
{
    s_events.push_back("library");
}

class ZelliPodControllerTest : public ::testing::Test
{
protected:
    void SetUp() override { Start(false); }
    void TearDown() override
    {
        zell::ZellDelete(m_controller);
        zell::SetZellClock(nullptr);
        s_events.clear();
    }

    void Start(bool commandThread)
    {
        s_nowSec = 100.0;
        zell::SetZellClock(&TestClock);
        m_player = zell::ZellNew<FakeMusicPlayer>();
        m_controller = ZelliPodController::CreateiPodController(m_player, commandThread);
        ASSERT_NE(m_controller, nullptr);
        m_controller->Init(&OnState, &OnSong, &OnLibrary);
    }

    /// Runs passes; what the player was told and the callbacks called, in order.
    std::vector<std::string> Passes(int count)
    {
        std::vector<std::string> seen;
        for (int pass = 0; pass < count; ++pass)
        {
            m_controller->ProcessQueue();
            for (std::string& call : m_player->TakeCalls())
            {
                seen.push_back(std::move(call));
            }
            seen.insert(seen.end(), s_events.begin(), s_events.end());
            s_events.clear();
        }
        return seen;
    }

    /// The playlist count once the query thread has answered (-2 after 10 s).
    int CountAfterQuery()
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int count = m_controller->GetPlaylistCount();
        while (count == -2 && std::chrono::steady_clock::now() < giveUp)
        {
            (void)Passes(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            count = m_controller->GetPlaylistCount();
        }
        return count;
    }

    FakeMusicPlayer* m_player = nullptr;
    ZelliPodController* m_controller = nullptr;
};

using Seen = std::vector<std::string>;

TEST_F(ZelliPodControllerTest, CommandsReachThePlayerOnePerPassAndModesOutsideTheRangeSendNothing)
{
    m_controller->Play();
    m_controller->SetShuffleMode(2);
    m_controller->SetRepeatMode(5);
    m_controller->SetRepeatMode(3);
    m_controller->Next();
    m_controller->Previous();
    m_controller->Stop();
    EXPECT_EQ(Passes(1), Seen{"play"});
    // The player's own notification of the start goes before the commands still queued.
    EXPECT_EQ(Passes(1), Seen{"state 1"});
    EXPECT_EQ(Passes(2), (Seen{"shuffle 2"})) << "repeat mode 5 takes a pass and sends nothing";
    EXPECT_EQ(Passes(4), (Seen{"repeat 3", "next", "previous", "stop"}));
    EXPECT_EQ(Passes(2), Seen{"state 0"});
}

TEST_F(ZelliPodControllerTest, ThePlaybackStateIsAnsweredOnceAfterThePassThenAskedAgain)
{
    m_player->SetState(2);
    EXPECT_EQ(m_controller->GetPlaybackStateAsync(), -2);
    EXPECT_EQ(m_controller->GetPlaybackStateAsync(), -2) << "still pending, not queued twice";
    (void)Passes(1);
    EXPECT_EQ(m_controller->GetPlaybackStateAsync(), 2);
    EXPECT_EQ(m_controller->GetPlaybackStateAsync(), -2);
    m_player->SetState(4);
    (void)Passes(1);
    EXPECT_EQ(m_controller->GetPlaybackStateAsync(), 4);
    EXPECT_EQ(Passes(3), Seen{}) << "one request only";
}

TEST_F(ZelliPodControllerTest, PlaylistsAreQueriedOnThreadAndAnEmptyLibraryIsAskedAgain)
{
    m_player->SetPlaylists({"Road", "Calm"});
    EXPECT_EQ(m_controller->GetPlaylistCount(), -2);
    EXPECT_EQ(m_controller->GetPlaylistName(0), "") << "no answer yet";
    EXPECT_EQ(CountAfterQuery(), 2);
    EXPECT_EQ(m_controller->GetPlaylistCount(), 2) << "kept";
    EXPECT_EQ(m_player->QueriesRun(), 1);
    EXPECT_EQ(m_controller->GetPlaylistName(1), "Calm");
    for (int outside : {-1, 2, 1 << 30})
    {
        EXPECT_EQ(m_controller->GetPlaylistName(outside), "") << outside;
    }

    // A playlist index equal to the count does nothing; -1 queues every song.
    m_controller->SetPlaylist(2);
    m_controller->SetPlaylist(1);
    m_controller->SetPlaylist(-1);
    EXPECT_EQ(Passes(3), (Seen{"playlist Calm", "all songs"}));

    m_controller->Suspend();
    m_controller->Resume();
    (void)Passes(2);
    m_player->SetPlaylists({});
    EXPECT_EQ(CountAfterQuery(), 0);
    EXPECT_EQ(m_controller->GetPlaylistCount(), -2) << "no playlists: the next call asks again";
    EXPECT_EQ(m_player->QueriesRun(), 2);
}

TEST_F(ZelliPodControllerTest, OnlyTheNewestOfSeveralNotificationsIsCarriedOut)
{
    m_player->SetState(1);
    m_player->NotifyStateChanged();
    m_player->NotifyStateChanged();
    m_player->SetState(2);
    m_player->NotifyStateChanged();
    m_player->NotifySongChanged();
    m_controller->Play();
    // Notifications go to the front: the song, then the newest state, then two cancelled ones.
    EXPECT_EQ(Passes(2), (Seen{"song", "state 2"}));
    EXPECT_EQ(Passes(2), Seen{}) << "the cancelled ones take a pass each";
    EXPECT_EQ(Passes(1), Seen{"play"});
}

TEST_F(ZelliPodControllerTest, SuspendDropsTheQueueAndResumeRefreshesTheStateFirst)
{
    m_player->SetState(2);
    m_controller->Play();
    m_controller->Next();
    EXPECT_EQ(m_controller->GetPlaybackStateAsync(), -2);
    m_controller->Suspend();
    m_controller->Pause();
    EXPECT_EQ(Passes(4), Seen{}) << "queue dropped, new commands refused";
    EXPECT_EQ(m_controller->GetPlaybackStateAsync(), -2);

    m_controller->Resume();
    m_controller->Stop();
    EXPECT_EQ(Passes(3), (Seen{"state 2", "song", "stop"}));
    // The request dropped by the suspension is asked again rather than awaited for ever.
    EXPECT_EQ(m_controller->GetPlaybackStateAsync(), -2);
    (void)Passes(2);
    EXPECT_EQ(m_controller->GetPlaybackStateAsync(), 0);
}

TEST_F(ZelliPodControllerTest, ALibraryChangeDiscardsTheQueryInFlightAndStopsTheNotifications)
{
    m_player->SetPlaylists({"Road"});
    m_player->HoldQueries();
    EXPECT_EQ(m_controller->GetPlaylistCount(), -2);
    (void)Passes(1);
    ASSERT_TRUE(m_player->WaitForHeldQuery());
    EXPECT_EQ(m_controller->GetPlaylistCount(), -2) << "a query thread runs";
    m_player->NotifyLibraryChanged();
    while (ZelliPodAsyncQuery::m_isRunning.load())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(m_player->QueriesStopped(), 1) << "the held query was told to stop";
    EXPECT_EQ(Passes(1), Seen{"library"});
    EXPECT_FALSE(m_player->IsObserved());

    m_player->AnswerQueries();
    EXPECT_EQ(m_controller->GetPlaylistCount(), -2) << "the discarded result is not there";
    EXPECT_EQ(CountAfterQuery(), 1);
    EXPECT_EQ(m_player->QueriesRun(), 2);
}

TEST_F(ZelliPodControllerTest, AfterALibraryChangeAPollOnceASecondReportsStateAndItemChanges)
{
    m_player->SetState(2);
    m_player->NotifyLibraryChanged();
    EXPECT_EQ(Passes(1), Seen{"library"});
    // The first poll reports what it finds.
    m_player->SetNowPlaying("first", 7);
    EXPECT_EQ(Passes(2), (Seen{"state 2", "song"}));

    m_player->SetState(1);
    m_player->NotifyStateChanged();  // not observed any more
    s_nowSec += 0.5;
    EXPECT_EQ(Passes(3), Seen{}) << "no poll before a second has passed";
    s_nowSec += 0.5;
    EXPECT_EQ(Passes(3), Seen{"state 1"});

    // Items are told apart by all 64 bits of their persistent ids.
    const struct
    {
        long long id;
        bool reported;
    } items[] = {{7, false}, {7 + (1LL << 32), true}, {7 + (1LL << 32), false}, {-1, true}};
    for (const auto& item : items)
    {
        m_player->SetNowPlaying("next", item.id);
        s_nowSec += 1.0;
        EXPECT_EQ(Passes(2), item.reported ? Seen{"song"} : Seen{}) << item.id;
    }

    // The change came while no query ran: a controller made later still gets its answers.
    zell::ZellDelete(m_controller);
    Start(false);
    EXPECT_EQ(CountAfterQuery(), 0);
}

TEST_F(ZelliPodControllerTest, TheCommandThreadRunsTheQueueAndEndsWithAQueryStillHeld)
{
    zell::ZellDelete(m_controller);
    zell::SetZellClock(nullptr);
    Start(true);
    zell::SetZellClock(nullptr);
    m_player->SetPlaylists({"Road"});
    m_player->HoldQueries();
    m_controller->Play();
    EXPECT_EQ(m_controller->GetPlaylistCount(), -2);
    ASSERT_TRUE(m_player->WaitForHeldQuery());
    EXPECT_EQ(m_player->TakeCalls(), Seen{"play"});
    // The controller ends while its query waits: the query is told to stop and joined.
    zell::ZellDelete(m_controller);
    m_controller = nullptr;
    EXPECT_FALSE(ZelliPodAsyncQuery::m_isRunning.load());
    EXPECT_FALSE(ZelliPodAsyncQuery::m_dropResult.load());
    EXPECT_EQ(zell::s_iPodControllerInstance.load(), nullptr);
}

}  // namespace
