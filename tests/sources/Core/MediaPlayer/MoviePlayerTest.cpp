#include "Core/MediaPlayer/MoviePlayer.h"

#include "Core/Application/Application.h"
#include "Core/MediaPlayer/MovieSubtitles.h"
#include "Core/MediaPlayer/MovieSubtitlesView.h"
#include "support/ManualMonotonicClock.h"

#include "io/IoTestSupport.h"
#include "platform/FrameClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

/// A movie of 2 s on a manual clock; every test ends with no current player.
class MoviePlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MoviePlatform moviePlatform;
        moviePlatform.clock = &m_clock;
        SetMoviePlatform(moviePlatform);
        m_movie = (m_dir / "intro.m4v").string();
        std::ofstream(m_movie) << "movie";
        std::ofstream(m_movie + ".movie") << "2000\n";
    }
    void TearDown() override
    {
        Release();
        ClearSubtitles();
        SetMoviePlatform(MoviePlatform());
    }

    void Advance(std::uint64_t ms)
    {
        m_clock.m_nowUs += ms * 1000;
        UpdateMoviePlayer();
    }

    ManualMonotonicClock m_clock{7000000};
    const testing_support::TempDir m_scratch;
    const std::filesystem::path m_dir{m_scratch.path};
    std::string m_movie;
};

TEST_F(MoviePlayerTest, AMovieStartsWithItsOverlayAndIsReleasedWhenItFinishes)
{
    EXPECT_TRUE(IsMovieRelease());  // nothing played yet
    MoviePlayer* player = LoadAndPlayMovie(m_movie.c_str(), false, false);
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(IsMovieRelease());
    EXPECT_TRUE(IsMoviePlaying());
    EXPECT_FALSE(IsMovieStarted());
    EXPECT_EQ(player->subtitlesView(), nullptr);

    Advance(0);
    EXPECT_TRUE(IsMovieStarted());
    EXPECT_TRUE(player->isPreloaded());
    ASSERT_NE(player->subtitlesView(), nullptr);
    ASSERT_NE(player->subtitlesView()->skipButton(), nullptr);
    EXPECT_EQ(player->controller()->m_controlStyle, 0);
    // Orientation 4 only with the flag.
    EXPECT_TRUE(player->viewController()->shouldAutorotateToInterfaceOrientation(3));
    EXPECT_FALSE(player->viewController()->shouldAutorotateToInterfaceOrientation(4));
    EXPECT_FALSE(player->viewController()->shouldAutorotateToInterfaceOrientation(1));

    Advance(1999);
    EXPECT_TRUE(IsMoviePlaying());
    Advance(1);
    EXPECT_EQ(getSharedInstance(), nullptr);
    EXPECT_TRUE(IsMovieRelease());
    EXPECT_FALSE(IsMoviePlaying());
}

TEST_F(MoviePlayerTest, AMovieWithoutSkipButtonMayTurnWhenAllowed)
{
    MoviePlayer* player = LoadAndPlayMovie(m_movie.c_str(), true, true);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isPlayingWithControlHide());
    EXPECT_TRUE(player->viewController()->shouldAutorotateToInterfaceOrientation(4));
    UpdateMovieSubtitlesOrientation(4);  // kept for the overlay still to come
    Advance(0);
    ASSERT_NE(player->subtitlesView(), nullptr);
    EXPECT_EQ(player->subtitlesView()->skipButton(), nullptr);
    // Turned a half turn: the base transform's first column negated.
    EXPECT_NEAR(player->subtitlesView()->transform().a, -1.0f, 1e-5f);
}

TEST_F(MoviePlayerTest, ResigningBeforeTheFirstFrameDropsTheMovie)
{
    ASSERT_NE(LoadAndPlayMovie(m_movie.c_str(), false, false), nullptr);
    EXPECT_TRUE(MovieWillResignActive());
    EXPECT_EQ(getSharedInstance(), nullptr);
    EXPECT_TRUE(IsMovieRelease());
    Advance(100);  // the dropped player's notifications reach nobody
    EXPECT_EQ(getSharedInstance(), nullptr);
}

TEST_F(MoviePlayerTest, ResigningAfterTheFirstFramePausesAndActivationResumesHalfASecondLater)
{
    MoviePlayer* player = LoadAndPlayMovie(m_movie.c_str(), false, false);
    Advance(0);
    Advance(500);
    ASSERT_TRUE(IsMovieStarted());
    EXPECT_FALSE(MovieWillResignActive());
    EXPECT_EQ(getSharedInstance(), player);
    EXPECT_EQ(player->controller()->playbackState(), platform::MoviePlaybackState::Paused);
    Advance(10000);  // time away does not play the movie
    EXPECT_EQ(getSharedInstance(), player);

    const std::uint64_t before = m_clock.m_nowUs;
    MovieDidBecomeActive();
    EXPECT_EQ(m_clock.m_nowUs - before, 500000u);
    EXPECT_EQ(player->controller()->playbackState(), platform::MoviePlaybackState::Playing);
    Advance(1500);
    EXPECT_EQ(getSharedInstance(), nullptr);  // the rest of the movie played out
}

TEST_F(MoviePlayerTest, TheSkipButtonStopsAndReleasesTheMovie)
{
    MoviePlayer* player = LoadAndPlayMovie(m_movie.c_str(), false, false);
    Advance(100);
    ASSERT_NE(player->subtitlesView(), nullptr);
    player->subtitlesView()->SkipButtonTapped();
    EXPECT_EQ(getSharedInstance(), nullptr);
    EXPECT_TRUE(IsMovieRelease());
    EXPECT_FALSE(IsMoviePlaying());
}

TEST_F(MoviePlayerTest, ASystemInterruptionEndsPlayingButKeepsThePlayer)
{
    MoviePlayer* player = LoadAndPlayMovie(m_movie.c_str(), false, false);
    Advance(100);
    player->controller()->interrupt();
    Advance(0);
    EXPECT_FALSE(IsMoviePlaying());
    EXPECT_EQ(getSharedInstance(), player);
    PlayMovie();
    EXPECT_TRUE(IsMoviePlaying());
}

TEST_F(MoviePlayerTest, TheOlderPlayerShowsSubtitlesEightHundredMillisecondsLater)
{
    // The test's folder is the bundle the subtitles are read from.
    std::string& bundle = Singleton<Application>::s_inst.m_bundleFolder;
    const std::string previous = bundle;
    bundle = m_dir.string();
    std::ofstream(m_dir / "cr_trailer_sub-english.srt")
        << "1\n00:00:01,000 --> 00:00:05,000\nHello\n\n";
    std::int32_t playtimes[2] = {};
    std::string texts[2];
    for (const bool legacy : {false, true})
    {
        MoviePlatform moviePlatform;
        moviePlatform.clock = &m_clock;
        moviePlatform.hasViewController = !legacy;
        SetMoviePlatform(moviePlatform);
        LoadSubtitles(0);
        MoviePlayer* player = LoadAndPlayMovie(m_movie.c_str(), false, false);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->viewController() == nullptr, legacy);
        Advance(0);
        ASSERT_TRUE(IsMovieStarted());
        m_clock.m_nowUs += 1000000;
        UpdateMovieSubtitles();
        playtimes[legacy] = player->subtitlesView()->moviePlaytimeMs();
        texts[legacy] = player->subtitlesView()->label().text;
        EXPECT_EQ(player->subtitlesView()->shadowLabel().text, texts[legacy]);
        Release();
    }
    bundle = previous;
    EXPECT_EQ(playtimes[0] - playtimes[1], 800);
    EXPECT_EQ(texts[0], "Hello\n");
    EXPECT_EQ(texts[1], "");
}

TEST_F(MoviePlayerTest, NoPlayerClassMeansNoMovie)
{
    MoviePlatform moviePlatform;
    moviePlatform.clock = &m_clock;
    moviePlatform.hasViewController = false;
    moviePlatform.hasLegacyController = false;
    SetMoviePlatform(moviePlatform);
    EXPECT_EQ(LoadAndPlayMovie(m_movie.c_str(), false, false), nullptr);
    EXPECT_FALSE(IsMoviePlaying());
    EXPECT_FALSE(MovieWillResignActive());
}

}  // namespace
