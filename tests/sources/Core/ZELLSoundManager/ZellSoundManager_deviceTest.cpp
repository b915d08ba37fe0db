// The sound manager's side of the device music player, from the HUD's commands to the player and
// from the player's answers to the HUD movie: first as the product runs on a platform without a
// music player, then over the engine's device music controller on a scripted player, whose
// command-thread passes the test runs between the game's frames.
#include "Core/Application/Application.h"
#include "Core/MediaPlayer/MoviePlayer.h"
#include "Core/StateMachine/StateBase.h"
#include "Core/StateMachine/StateMachine.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Game/Menus/MenuManager.h"
#include "ZelliPodController.h"
#include "support/ManualMonotonicClock.h"
#include "support/SoundOutput.h"

#include "io/IoTestSupport.h"
#include "lib/ZELL/support/FakeMusicPlayer.h"
#include "quire/as_value.h"
#include "zell/ZellIphone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

/// The menus with a HUD movie, recording what the sound manager asks it to call.
class HudMenus : public MenuManager
{
public:
    bool HasHUD() const override { return true; }
    void InvokeHUDCallback(const char* function, const quire::as_value*, int count) override
    {
        m_calls.push_back(std::string("_root ") + function + " " + std::to_string(count));
    }
    void InvokeHUDClipCallback(const char* path, const char* function, const quire::as_value* args,
                               int count) override
    {
        std::string call = std::string(path) + " " + function;
        if (count > 0)
        {
            call += " " + (args[0].is_string() ? std::string(args[0].to_tu_string().c_str())
                                               : std::to_string(args[0].to_number()));
        }
        m_calls.push_back(call);
    }
    /// The calls so far, and forgets them.
    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

    std::vector<std::string> m_calls;
};

using Calls = std::vector<std::string>;

std::string Clip()
{
    return "_root.menu_HUD_" + std::to_string(App().GetSavedOption("HUDStyle"));
}

/// The game past its start-up: a state on the stack that is not the start-up state.
class RunningState : public StateBase
{
public:
    void Ctor(const StateMachine*) override {}
    void Dtor(const StateMachine*) override {}
    void Update(StateMachine*, double) override {}
    void Draw(const StateMachine*) override {}
};

TEST(ZellSoundManagerDeviceTest, WithoutADeviceMusicPlayerTheHudIsToldOnceAndTheIntroStaysQuiet)
{
    SoundOutput output;
    HudMenus hud;
    ZellSoundManager* sound = ZellSoundManager::GetInstance();
    EXPECT_FALSE(zell::ZellIphone::GetZellEngine()->HasiPodController()) << "no thread, no queue";
    sound->UpdateIPodAsync();
    sound->UpdateIPodAsync();
    EXPECT_EQ(hud.Take(), Calls{Clip() + " PlaybackStateUpdated 4.000000"});

    sound->IPodControl("Open");
    EXPECT_EQ(sound->GetIPodPlaylistCount(), -2);
    sound->UpdateIPodAsync();
    EXPECT_EQ(hud.Take(), Calls{"_root PlaylistSearchFinished 0"});
    EXPECT_EQ(sound->GetIPodPlaylistCount(), 0);
    EXPECT_EQ(sound->GetIPodPlaylistName(0), "");

    for (const char* command : {"Play", "Pause", "Next", "Previous", "Stop", "Shuffle", ""})
    {
        sound->IPodControl(command);
    }
    sound->SetIPodShuffle();
    sound->SetIPodPlaylist(0);
    for (int frame = 0; frame < 3; ++frame)
    {
        sound->UpdateIPodAsync();
    }
    EXPECT_EQ(hud.Take(), Calls{}) << "nothing else reaches the HUD";
}

TEST(ZellSoundManagerDeviceTest, TitlesLongerThanFifteenBytesAreCutAtACharacterBoundary)
{
    const struct
    {
        const char* title;
        const char* shown;
    } titles[] = {{"", ""},
                  {"fifteen bytes.!", "fifteen bytes.!"},
                  {"sixteen bytes..!", "sixteen byte..."},
                  // A two-byte character across the cut is left out whole.
                  {"abcdefghijk\xc3\xa9xyz", "abcdefghijk..."},
                  {"abcdefghijkl\xc3\xa9xyz", "abcdefghijkl..."},
                  {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe6\x9b\xb2\xe5\x90\x8d",
                   "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae..."}};
    for (const auto& t : titles)
    {
        EXPECT_EQ(ZellSoundManager::ShortMusicTitle(t.title), t.shown) << t.title;
    }
}

/// The sound manager over a device music controller on a scripted player, with a HUD.
class ZellSoundManagerDeviceMusicTest : protected zell_test::ScriptedDeviceMusic,
                                        public ::testing::Test
{
protected:
    ZellSoundManagerDeviceMusicTest() : m_sound(ZellSoundManager::GetInstance())
    {
        App().m_stateMachine = &m_states;
        m_states.PushState(&m_running, false);
        m_states.Update(0.0);
    }
    ~ZellSoundManagerDeviceMusicTest() override
    {
        App().m_stateMachine = nullptr;
        App().m_introMoviesRunning = false;
    }

    /// Game frames, each followed by one pass of the controller's command thread.
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
        {
            m_sound->UpdateIPodAsync();
            Passes(1);
        }
    }

    SoundOutput m_output;
    ZellSoundManager* m_sound;
    HudMenus m_hud;
    RunningState m_running;
    StateMachine m_states;
};

TEST_F(ZellSoundManagerDeviceMusicTest, PlayBeforeAnySearchQueuesEverySongThenPlaysAndShowsTheTitle)
{
    ASSERT_TRUE(App().IsInitFinish());
    player->SetNowPlaying("exactly 15 byte", 11);
    Frames(2);
    EXPECT_EQ(m_hud.Take(), Calls{Clip() + " PlaybackStateUpdated 2.000000"}) << "stopped";

    m_sound->IPodControl("Play");
    Frames(8);
    EXPECT_EQ(player->TakeCalls(), (Calls{"all songs", "repeat 3", "play", "play"}));
    EXPECT_EQ(m_sound->m_iPodState, ZellSoundManager::IPOD_PLAYING);
    EXPECT_EQ(m_hud.Take(), Calls{Clip() + " SetPlayingMusicTitle exactly 15 byte"});

    player->SetNowPlaying("sixteen bytes..!", 12);
    m_sound->IPodControl("Next");
    EXPECT_EQ(m_hud.Take(), Calls{Clip() + " SetPlayingMusicTitle sixteen byte..."});
    m_sound->IPodControl("Pause");
    Frames(3);
    EXPECT_EQ(player->TakeCalls(), (Calls{"next", "pause"}));
    EXPECT_EQ(m_sound->m_iPodState, ZellSoundManager::IPOD_PAUSED);
}

TEST_F(ZellSoundManagerDeviceMusicTest, ASearchFindingNoPlaylistQueuesEverySongWithoutPlaying)
{
    Frames(2);
    (void)m_hud.Take();
    m_sound->IPodControl("Open");
    EXPECT_EQ(m_sound->GetIPodPlaylistCount(), -2);
    for (int frame = 0; frame < 500 && m_sound->GetIPodPlaylistCount() == -2; ++frame)
    {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(m_sound->GetIPodPlaylistCount(), 0);
    EXPECT_EQ(m_hud.Take(), Calls{"_root PlaylistSearchFinished 0"});
    Frames(4);
    EXPECT_EQ(player->TakeCalls(), (Calls{"all songs", "repeat 3"})) << "nothing played";

    // A later search finding playlists only lists them: the playlist was chosen already.
    player->SetPlaylists({"Road", "Calm"});
    m_sound->IPodControl("Open");
    for (int frame = 0; frame < 500 && m_sound->GetIPodPlaylistCount() == -2; ++frame)
    {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(m_sound->GetIPodPlaylistCount(), 2);
    EXPECT_EQ(m_sound->GetIPodPlaylistName(1), "Calm");
    EXPECT_EQ(m_sound->GetIPodPlaylistName(2), "");
    m_sound->SetIPodPlaylist(1);
    m_sound->SetIPodShuffle();
    Frames(6);
    EXPECT_EQ(player->TakeCalls(), (Calls{"playlist Calm", "repeat 3", "play", "shuffle 2"}));
}

TEST_F(ZellSoundManagerDeviceMusicTest,
       TheUsersMusicStartingDuringTheIntroMovieIsPausedAndTheMovieGoesOn)
{
    ManualMonotonicClock clock(1000000);
    MoviePlatform moviePlatform;
    moviePlatform.clock = &clock;
    SetMoviePlatform(moviePlatform);
    const testing_support::TempDir dir;
    const std::string movie = dir / "intro.m4v";
    std::ofstream(movie) << "movie";
    std::ofstream(movie + ".movie") << "5000\n";
    MoviePlayer* intro = LoadAndPlayMovie(movie.c_str(), false, false);
    ASSERT_NE(intro, nullptr);
    UpdateMoviePlayer();  // the movie starts
    App().m_introMoviesRunning = true;
    Frames(2);
    (void)m_hud.Take();
    intro->pauseMovie();  // the device's music takes the audio over
    ASSERT_NE(intro->controller(), nullptr);
    EXPECT_EQ(intro->controller()->playbackState(), platform::MoviePlaybackState::Paused);

    player->Play();  // the user starts their music
    Frames(3);
    EXPECT_EQ(intro->controller()->playbackState(), platform::MoviePlaybackState::Playing);
    EXPECT_EQ(player->TakeCalls(), (Calls{"play", "pause"}));
    EXPECT_EQ(m_sound->m_iPodState, ZellSoundManager::IPOD_PAUSED);
    EXPECT_EQ(m_hud.Take(), Calls{}) << "no title over the intro";

    StopMovie();
    SetMoviePlatform(MoviePlatform());
}

TEST_F(ZellSoundManagerDeviceMusicTest, SuspendingTheGameDropsTheQueuedCommands)
{
    Frames(2);
    m_sound->IPodControl("Next");
    m_sound->IPodControl("Stop");
    m_sound->ApplicationWillResignActive();
    Frames(3);
    EXPECT_EQ(player->TakeCalls(), Calls{});
    m_sound->ApplicationDidBecomeActive();
    m_sound->IPodControl("Previous");
    Frames(3);
    EXPECT_EQ(player->TakeCalls(), Calls{"previous"});
}

}  // namespace
