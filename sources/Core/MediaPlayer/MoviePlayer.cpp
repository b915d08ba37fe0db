// The movie player over the desktop's stand-in player. The system player would call the
// notification handlers from its run loop; here UpdateMoviePlayer, once a frame, collects what
// the current player queued and hands it over, stopping as soon as a handler has released it.
#include "Core/MediaPlayer/MoviePlayer.h"

#include "Core/Application/Application.h"
#include "Core/Device/InterfaceOrientation.h"
#include "Core/MediaPlayer/MovieSubtitlesView.h"
#include "Core/Verizude/FileSystemIPhone.h"
#include "Shell/EAGLView.h"

#include "ferrix/IDevice.h"
#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/os/Printer.h"
#include "platform/FrameClock.h"

MoviePlayer* g_sharedMoviePlayerInstance = nullptr;
bool isRelease = true;

namespace
{

/// Interface orientations the movie may take.
/// The older player shows its first frame this long after it reports the preload.
constexpr std::int32_t LEGACY_SUBTITLE_LEAD_MS = 800;
constexpr std::uint64_t RESUME_WAIT_US = 500000;
constexpr int CONTROL_STYLE_NONE = 0;

platform::SteadyClock s_steadyClock;
MoviePlatform s_platform;

/// The game view's frame in points.
ViewRect GameViewFrame()
{
    if (g_EAGLView == nullptr)
    {
        return ViewRect{0.0f, 0.0f, 480.0f, 320.0f};
    }
    return ViewRect{0.0f, 0.0f, static_cast<float>(g_EAGLView->GetBoundsWidthPt()),
                    static_cast<float>(g_EAGLView->GetBoundsHeightPt())};
}

}  // namespace

void SetMoviePlatform(const MoviePlatform& moviePlatform)
{
    s_platform = moviePlatform;
}

platform::IMonotonicClock& GetMovieClock()
{
    return s_platform.clock != nullptr ? *s_platform.clock : s_steadyClock;
}

std::string MovieBundlePath(const char* file)
{
    const std::string folder = FileSystemIPhone::OfApplication()->getRootPath();
    if (file[0] == '/' || folder.empty())
    {
        return file;
    }
    return folder + file;
}

// ---- LandscapeMoviePlayerViewController ----

LandscapeMoviePlayerViewController::LandscapeMoviePlayerViewController(
    std::unique_ptr<platform::MoviePlayerController> moviePlayer)
    : m_moviePlayer(std::move(moviePlayer))
{
}

bool LandscapeMoviePlayerViewController::shouldAutorotateToInterfaceOrientation(
    std::int32_t orientation) const
{
    return orientation == ORIENTATION_LANDSCAPE_RIGHT ||
           (isAutorotate && orientation == ORIENTATION_LANDSCAPE_LEFT);
}

// ---- MoviePlayer ----

std::unique_ptr<MoviePlayer> MoviePlayer::initWithFile(const char* file, bool hideSkip,
                                                       bool allowOrientation4)
{
    if (file == nullptr)
    {
        return nullptr;
    }
    std::unique_ptr<MoviePlayer> player(new MoviePlayer());
    player->mSubtitleOrientation = -1;
    platform::IMonotonicClock& clock = GetMovieClock();
    const std::string path = MovieBundlePath(file);
    if (s_platform.hasViewController)
    {
        player->mMoviePlayerViewController = std::make_unique<LandscapeMoviePlayerViewController>(
            platform::MoviePlayerController::create(
                path, platform::MoviePlayerController::Kind::ViewController, clock));
        player->mMoviePlayerViewController->shouldAutorotate(allowOrientation4);
        player->isMoviePreloaded = false;
    }
    else if (s_platform.hasLegacyController)
    {
        player->mMoviePlayerController = platform::MoviePlayerController::create(
            path, platform::MoviePlayerController::Kind::Legacy, clock);
        player->isMoviePreloaded = true;
    }
    else
    {
        ferrix::os::Printer::log("MoviePlayer: the system offers no movie player", file,
                                 ferrix::ELL_ERROR);
        return nullptr;
    }
    player->isMovieStarted = false;
    player->m_observing = true;
    if (player->mMoviePlayerViewController != nullptr)
    {
        platform::MoviePlayerController& moviePlayer =
            player->mMoviePlayerViewController->moviePlayer();
        moviePlayer.m_controlStyle = CONTROL_STYLE_NONE;
        moviePlayer.m_fullscreen = false;
        moviePlayer.m_shouldAutoplay = true;
        moviePlayer.m_usesApplicationAudioSession = false;
        player->m_inGameView = true;
    }
    else
    {
        player->m_observingPreload = true;
        player->mMoviePlayerController->m_controlStyle = CONTROL_STYLE_NONE;
    }
    player->isMoviePlaying = true;
    player->isMovieControlHide = hideSkip;
    isRelease = false;
    return player;
}

MoviePlayer::~MoviePlayer()
{
    freeMovie();
    mSubtitlesView.reset();
    isRelease = true;
    isMoviePlaying = false;
    isMovieStarted = false;
}

platform::MoviePlayerController* MoviePlayer::controller() const
{
    if (mMoviePlayerViewController != nullptr)
    {
        return &mMoviePlayerViewController->moviePlayer();
    }
    return mMoviePlayerController.get();
}

void MoviePlayer::playMovie()
{
    if (platform::MoviePlayerController* player = controller())
    {
        player->play();
    }
    isMoviePlaying = true;
}

void MoviePlayer::pauseMovie()
{
    if (platform::MoviePlayerController* player = controller())
    {
        player->pause();
    }
}

void MoviePlayer::stopMovie()
{
    platform::MoviePlayerController* player = controller();
    if (player != nullptr)
    {
        player->pause();
        player->stop();
        player->m_presented = false;
    }
    m_inGameView = false;
    isMoviePlaying = false;
}

void MoviePlayer::applicationPause()
{
    if (mMoviePlayerViewController != nullptr && isMovieStarted)
    {
        pauseMovie();
    }
}

void MoviePlayer::applicationResume()
{
    if (mMoviePlayerViewController != nullptr && isMovieStarted)
    {
        GetMovieClock().sleepUs(RESUME_WAIT_US);
        playMovie();
        playMovie();
    }
}

void MoviePlayer::freeMovie()
{
    m_observing = false;
    m_observingPreload = false;
    mMoviePlayerViewController.reset();
    mMoviePlayerController.reset();
}

void MoviePlayer::deliverNotifications()
{
    platform::MoviePlayerController* player = controller();
    if (player == nullptr || !m_observing)
    {
        return;
    }
    const MoviePlayer* self = this;
    for (const platform::MovieEvent& event : player->update())
    {
        // A handler may have released this player; the rest is for nobody.
        if (g_sharedMoviePlayerInstance != self || !m_observing)
        {
            return;
        }
        switch (event.what)
        {
            case platform::MovieNotification::LoadStateChanged:
                moviePlayBackLoadStateChange();
                break;
            case platform::MovieNotification::PlaybackStateChanged:
                moviePlayBackStateChange(event.state);
                break;
            case platform::MovieNotification::PreloadFinished:
                if (m_observingPreload)
                {
                    moviePlayBackPreloaded();
                }
                break;
            case platform::MovieNotification::PlaybackFinished:
                moviePlayBackDidFinish();
                break;
        }
    }
}

void MoviePlayer::makeSubtitlesView(std::int32_t leadMs)
{
    mSubtitlesView = std::make_unique<MovieSubtitlesView>(GameViewFrame(), isMovieControlHide);
    mSubtitlesView->m_inWindow = true;
    mSubtitlesView->signalPlaybackStarted(leadMs);
    if (mSubtitleOrientation != -1)
    {
        mSubtitlesView->updateOrientation(mSubtitleOrientation);
    }
    const Application& application = Singleton<Application>::s_inst;
    if (application.m_device != nullptr)
    {
        mSubtitlesView->showOn(application.m_device->getGUIEnvironment(),
                               application.m_eventManager);
    }
}

void MoviePlayer::moviePlayBackLoadStateChange()
{
    if (mMoviePlayerViewController != nullptr)
    {
        mMoviePlayerViewController->moviePlayer().m_presented = true;
    }
    isMoviePreloaded = true;
}

void MoviePlayer::moviePlayBackStateChange(platform::MoviePlaybackState state)
{
    if (state == platform::MoviePlaybackState::Playing && !isMovieStarted)
    {
        if (g_EAGLView != nullptr)
        {
            g_EAGLView->movieStartsCallback();
        }
        makeSubtitlesView(0);
        isMovieStarted = true;
    }
    if (state == platform::MoviePlaybackState::Stopped ||
        state == platform::MoviePlaybackState::Interrupted)
    {
        isMoviePlaying = false;
    }
}

void MoviePlayer::moviePlayBackPreloaded()
{
    if (platform::MoviePlayerController* player = controller())
    {
        player->play();
    }
    if (g_sharedMoviePlayerInstance != nullptr)
    {
        g_sharedMoviePlayerInstance->makeSubtitlesView(LEGACY_SUBTITLE_LEAD_MS);
        g_sharedMoviePlayerInstance->isMovieStarted = true;
    }
    isMoviePreloaded = true;
    m_observingPreload = false;
}

void MoviePlayer::moviePlayBackDidFinish()
{
    if (g_EAGLView != nullptr)
    {
        g_EAGLView->movieFinishedCallback();
    }
    StopMovie();
}

// ---- The current player ----

MoviePlayer* getSharedInstance()
{
    return g_sharedMoviePlayerInstance;
}

MoviePlayer* LoadAndPlayMovie(const char* file, bool hideSkip, bool allowOrientation4)
{
    delete g_sharedMoviePlayerInstance;
    g_sharedMoviePlayerInstance =
        MoviePlayer::initWithFile(file, hideSkip, allowOrientation4).release();
    return g_sharedMoviePlayerInstance;
}

void PlayMovie()
{
    if (g_sharedMoviePlayerInstance != nullptr)
    {
        g_sharedMoviePlayerInstance->playMovie();
    }
}

void StopMovie()
{
    MoviePlayer* player = g_sharedMoviePlayerInstance;
    if (player == nullptr)
    {
        return;
    }
    player->stopMovie();
    g_sharedMoviePlayerInstance = nullptr;
    delete player;
}

void Release()
{
    StopMovie();
}

bool IsMoviePlaying()
{
    return g_sharedMoviePlayerInstance != nullptr && g_sharedMoviePlayerInstance->isPlaying();
}

bool IsMovieStarted()
{
    return g_sharedMoviePlayerInstance != nullptr && g_sharedMoviePlayerInstance->isStarted();
}

bool IsMovieRelease()
{
    return isRelease;
}

bool MovieWillResignActive()
{
    MoviePlayer* player = g_sharedMoviePlayerInstance;
    if (player == nullptr)
    {
        return false;
    }
    if (player->isStarted())
    {
        player->applicationPause();
        return false;
    }
    player->pauseMovie();
    StopMovie();
    return true;
}

void MovieDidBecomeActive()
{
    if (g_sharedMoviePlayerInstance != nullptr)
    {
        g_sharedMoviePlayerInstance->applicationResume();
    }
}

void UpdateMovieSubtitles()
{
    if (g_sharedMoviePlayerInstance != nullptr &&
        g_sharedMoviePlayerInstance->subtitlesView() != nullptr)
    {
        g_sharedMoviePlayerInstance->subtitlesView()->updateSubtitles();
        // Only here, outside the touch's delivery, may the tap release the view it came to.
        if (g_sharedMoviePlayerInstance->subtitlesView()->skipTapped())
        {
            g_sharedMoviePlayerInstance->subtitlesView()->SkipButtonTapped();
        }
    }
}

bool MovieShowsOverlay()
{
    const MovieSubtitlesView* view = g_sharedMoviePlayerInstance != nullptr
                                         ? g_sharedMoviePlayerInstance->subtitlesView()
                                         : nullptr;
    return view != nullptr && (view->skipButton() != nullptr || !view->label().text.empty());
}

void UpdateMovieSubtitlesOrientation(std::int32_t orientation)
{
    if (g_sharedMoviePlayerInstance == nullptr)
    {
        return;
    }
    if (g_sharedMoviePlayerInstance->subtitlesView() != nullptr)
    {
        g_sharedMoviePlayerInstance->subtitlesView()->updateOrientation(orientation);
    }
    g_sharedMoviePlayerInstance->mSubtitleOrientation = orientation;
}

void UpdateMoviePlayer()
{
    if (g_sharedMoviePlayerInstance != nullptr)
    {
        g_sharedMoviePlayerInstance->deliverNotifications();
    }
}
