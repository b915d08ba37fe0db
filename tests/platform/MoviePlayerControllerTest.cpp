#include "platform/MoviePlayerController.h"

#include "platform/FrameClock.h"

#include "io/IoTestSupport.h"
#include "support/ManualMonotonicClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using platform::MovieEvent;
using platform::MovieNotification;
using platform::MoviePlaybackState;
using platform::MoviePlayerController;

/// A bundle folder with movies and their descriptions.
class MoviePlayerControllerTest : public ::testing::Test
{
protected:
    std::string Movie(const char* name, const char* description)
    {
        const std::string path = (m_dir / name).string();
        std::ofstream(path) << "not decoded";
        if (description != nullptr)
        {
            std::ofstream(path + ".movie") << description;
        }
        return path;
    }

    std::vector<MovieNotification> Kinds(const std::vector<MovieEvent>& events)
    {
        std::vector<MovieNotification> kinds;
        for (const MovieEvent& event : events)
        {
            kinds.push_back(event.what);
        }
        return kinds;
    }

    const testing_support::TempDir m_scratch;
    const std::filesystem::path m_dir{m_scratch.path};
    ManualMonotonicClock m_clock{5000000};
};

TEST_F(MoviePlayerControllerTest, PlaysForTheDescribedTimeThenFinishes)
{
    auto movie = MoviePlayerController::create(
        Movie("intro.m4v", "1500\n"), MoviePlayerController::Kind::ViewController, m_clock);
    ASSERT_TRUE(movie->isPlayable());
    EXPECT_EQ(movie->durationMs(), 1500u);
    const auto loaded = movie->update();
    EXPECT_EQ(Kinds(loaded), (std::vector{MovieNotification::LoadStateChanged,
                                          MovieNotification::PlaybackStateChanged}));
    EXPECT_EQ(loaded[1].state, MoviePlaybackState::Playing);

    m_clock.m_nowUs += 1000000;
    EXPECT_TRUE(movie->update().empty());
    movie->pause();
    m_clock.m_nowUs += 5000000;  // paused time does not count
    EXPECT_EQ(Kinds(movie->update()), (std::vector{MovieNotification::PlaybackStateChanged}));
    EXPECT_EQ(movie->positionMs(), 1000u);

    movie->play();
    m_clock.m_nowUs += 500000;
    const auto finished = movie->update();
    EXPECT_EQ(Kinds(finished), (std::vector{MovieNotification::PlaybackStateChanged,
                                            MovieNotification::PlaybackStateChanged,
                                            MovieNotification::PlaybackFinished}));
    EXPECT_EQ(finished[1].state, MoviePlaybackState::Stopped);
    movie->play();  // a finished movie stays finished
    EXPECT_TRUE(movie->update().empty());
}

TEST_F(MoviePlayerControllerTest, TheOlderPlayerWaitsForPlayAfterItsPreload)
{
    auto movie = MoviePlayerController::create(Movie("logo.m4v", "800"),
                                               MoviePlayerController::Kind::Legacy, m_clock);
    EXPECT_EQ(Kinds(movie->update()), (std::vector{MovieNotification::PreloadFinished}));
    EXPECT_EQ(movie->playbackState(), MoviePlaybackState::Stopped);
    movie->play();
    EXPECT_EQ(movie->playbackState(), MoviePlaybackState::Playing);
    movie->interrupt();
    const auto events = movie->update();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].state, MoviePlaybackState::Interrupted);
}

TEST_F(MoviePlayerControllerTest, MissingOrBrokenFilesDegrade)
{
    // No movie file: nothing plays and the movie finishes at its first update.
    auto missing = MoviePlayerController::create(
        (m_dir / "none.m4v").string(), MoviePlayerController::Kind::ViewController, m_clock);
    EXPECT_FALSE(missing->isPlayable());
    EXPECT_EQ(Kinds(missing->update()), (std::vector{MovieNotification::LoadStateChanged,
                                                     MovieNotification::PlaybackFinished}));

    // A description that is not a number, or none at all: an empty movie that still runs
    // every notification.
    const char* const descriptions[] = {"12 seconds", "", "-5", nullptr};
    for (const char* description : descriptions)
    {
        SCOPED_TRACE(description != nullptr ? description : "(none)");
        auto movie = MoviePlayerController::create(
            Movie("odd.m4v", description), MoviePlayerController::Kind::ViewController, m_clock);
        EXPECT_TRUE(movie->isPlayable());
        EXPECT_EQ(movie->durationMs(), 0u);
        (void)movie->update();
        EXPECT_EQ(Kinds(movie->update()), (std::vector{MovieNotification::PlaybackStateChanged,
                                                       MovieNotification::PlaybackFinished}));
        std::filesystem::remove(m_dir / "odd.m4v.movie");
    }
}

}  // namespace
