#pragma once

#include "platform/MoviePlayerController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform
{
class IMonotonicClock;
}  // namespace platform

class MovieSubtitlesView;

/// What the movie player finds on this system; the desktop has both player generations.
struct MoviePlatform
{
    /// Time of the players, the subtitles and the player's waits; null uses the steady clock.
    /// Not owned; must outlive every movie.
    platform::IMonotonicClock* clock = nullptr;
    /// The view-controller player exists; without it the older controller is used.
    bool hasViewController = true;
    /// The older controller exists.
    bool hasLegacyController = true;
};

/// Replaces what the movie player finds; takes effect for the next movie.
void SetMoviePlatform(const MoviePlatform& moviePlatform);
/// The clock of the movie platform.
platform::IMonotonicClock& GetMovieClock();
/// Where a movie or subtitle file of the application bundle is: in the working folder of the
/// application device's file system (the shell makes it the bundle); the name itself while there
/// is no device or when it is absolute.
std::string MovieBundlePath(const char* file);

/// The view-controller player, kept in landscape.
class LandscapeMoviePlayerViewController
{
public:
    /// moviePlayer is the controller it presents; never null.
    explicit LandscapeMoviePlayerViewController(
        std::unique_ptr<platform::MoviePlayerController> moviePlayer);

    /// With allow set, interface orientation 4 is allowed as well as 3.
    void shouldAutorotate(bool allow) { isAutorotate = allow; }
    /// Orientation 3 always, 4 only when allowed, no other.
    [[nodiscard]] bool shouldAutorotateToInterfaceOrientation(std::int32_t orientation) const;
    /// The player; never null.
    [[nodiscard]] platform::MoviePlayerController& moviePlayer() const { return *m_moviePlayer; }

    bool isAutorotate = false;

private:
    std::unique_ptr<platform::MoviePlayerController> m_moviePlayer;
};

/// One full-screen movie over the game view, with its subtitle overlay. The game reaches the
/// current one through the functions below; the player's notifications arrive from
/// UpdateMoviePlayer. Main thread only.
class MoviePlayer
{
public:
    /// A player for file (relative to the working directory), already playing. Null when the
    /// system offers no player. hideSkip: no skip button; allowOrientation4: the movie may turn
    /// to orientation 4.
    [[nodiscard]] static std::unique_ptr<MoviePlayer> initWithFile(const char* file, bool hideSkip,
                                                                   bool allowOrientation4);
    /// freeMovie, drops the overlay and marks the player released (isRelease).
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    void playMovie();
    void pauseMovie();
    void stopMovie();
    /// A started movie pauses (view-controller player only).
    void applicationPause();
    /// A started movie plays again after half a second (view-controller player only).
    void applicationResume();
    /// Stops observing and releases the player controllers.
    void freeMovie();

    /// Delivers the notifications the player has queued; may release this player (finish).
    void deliverNotifications();

    // ---- Notifications ----

    void moviePlayBackLoadStateChange();
    void moviePlayBackStateChange(platform::MoviePlaybackState state);
    void moviePlayBackPreloaded();
    void moviePlayBackDidFinish();

    // ---- Accessors ----

    [[nodiscard]] bool isPlaying() const { return isMoviePlaying; }
    [[nodiscard]] bool isStarted() const { return isMovieStarted; }
    [[nodiscard]] bool isPreloaded() const { return isMoviePreloaded; }
    [[nodiscard]] bool isPlayingWithControlHide() const { return isMovieControlHide; }
    /// The overlay, made when the movie starts; null before. Not owned.
    [[nodiscard]] MovieSubtitlesView* subtitlesView() const { return mSubtitlesView.get(); }
    /// The view-controller player, or null (older system); not owned.
    [[nodiscard]] LandscapeMoviePlayerViewController* viewController() const
    {
        return mMoviePlayerViewController.get();
    }
    /// The playing controller of either generation, or null after freeMovie; not owned.
    [[nodiscard]] platform::MoviePlayerController* controller() const;

    std::int32_t mSubtitleOrientation = -1;
    bool isMovieStarted = false;

private:
    MoviePlayer() = default;
    void makeSubtitlesView(std::int32_t leadMs);

    std::unique_ptr<LandscapeMoviePlayerViewController> mMoviePlayerViewController;
    std::unique_ptr<platform::MoviePlayerController> mMoviePlayerController;
    std::unique_ptr<MovieSubtitlesView> mSubtitlesView;
    bool isMoviePlaying = false;
    bool isMoviePreloaded = false;
    bool isMovieControlHide = false;
    bool m_observing = false;
    bool m_observingPreload = false;
    /// The movie's view lies over the game view.
    bool m_inGameView = false;
};

/// The current player, or null; owned by the functions below.
extern MoviePlayer* g_sharedMoviePlayerInstance;
/// True until a player is made and again once one is released.
extern bool isRelease;

/// The current player, or null; not owned.
MoviePlayer* getSharedInstance();
/// Drops the current player without stopping it and plays file in a new one; returns it (not
/// owned), or null when no player can be made.
MoviePlayer* LoadAndPlayMovie(const char* file, bool hideSkip, bool allowOrientation4);
void PlayMovie();
/// Stops and releases the current player (the skip button's action).
void StopMovie();
/// The same as StopMovie.
void Release();
[[nodiscard]] bool IsMoviePlaying();
[[nodiscard]] bool IsMovieStarted();
[[nodiscard]] bool IsMovieRelease();
/// The application resigns active: a started movie pauses (false); one not started yet is
/// dropped (true), to be played again from the start.
bool MovieWillResignActive();
/// The application is active again: a started movie resumes after half a second.
void MovieDidBecomeActive();
/// One frame of the current overlay's subtitle clock.
void UpdateMovieSubtitles();
/// The current movie's overlay has something to show over it: its skip button or a subtitle.
[[nodiscard]] bool MovieShowsOverlay();
/// Gives orientation to the overlay when it exists and keeps it for the next one.
void UpdateMovieSubtitlesOrientation(std::int32_t orientation);
/// Once a frame: advances the current movie and delivers its notifications.
void UpdateMoviePlayer();
