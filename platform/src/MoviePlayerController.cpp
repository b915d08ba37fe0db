#include "platform/MoviePlayerController.h"

#include "platform/FrameClock.h"

#include "base/Log.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace platform
{

namespace
{

constexpr std::uint64_t US_PER_MS = 1000;
constexpr const char* DESCRIPTION_SUFFIX = ".movie";

bool FileExists(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        return false;
    }
    std::fclose(file);
    return true;
}

/// The running time in the description's first line; false when it cannot be read.
bool ReadDurationMs(const std::string& descriptionPath, std::uint32_t& durationMs)
{
    std::FILE* file = std::fopen(descriptionPath.c_str(), "r");
    if (file == nullptr)
    {
        return false;
    }
    char line[64] = {};
    const bool read = std::fgets(line, sizeof(line), file) != nullptr;
    std::fclose(file);
    if (!read)
    {
        return false;
    }
    const char* begin = line;
    while (*begin == ' ' || *begin == '\t')
    {
        ++begin;
    }
    const char* end = begin + std::strlen(begin);
    const auto result = std::from_chars(begin, end, durationMs);
    if (result.ec != std::errc() || result.ptr == begin)
    {
        return false;
    }
    for (const char* rest = result.ptr; rest != end; ++rest)
    {
        if (*rest != ' ' && *rest != '\t' && *rest != '\r' && *rest != '\n')
        {
            return false;
        }
    }
    return true;
}

}  // namespace

MoviePlayerController::MoviePlayerController(Kind kind, IMonotonicClock& clock)
    : m_kind(kind), m_clock(clock)
{
}

MoviePlayerController::~MoviePlayerController() = default;

std::unique_ptr<MoviePlayerController> MoviePlayerController::create(const std::string& path,
                                                                     Kind kind,
                                                                     IMonotonicClock& clock)
{
    std::unique_ptr<MoviePlayerController> controller(new MoviePlayerController(kind, clock));
    if (!FileExists(path))
    {
        Logf(LogLevel::Error, "MoviePlayerController: the movie %s is missing, skipped",
             path.c_str());
        return controller;
    }
    const std::string description = path + DESCRIPTION_SUFFIX;
    if (!ReadDurationMs(description, controller->m_durationMs))
    {
        Logf(LogLevel::Error,
             "MoviePlayerController: no running time in the first line of %s, the movie is empty",
             description.c_str());
        controller->m_durationMs = 0;
    }
    controller->m_playable = true;
    return controller;
}

std::uint64_t MoviePlayerController::nowMs() const
{
    return m_clock.nowUs() / US_PER_MS;
}

void MoviePlayerController::post(MovieNotification what)
{
    m_pending.push_back(MovieEvent{what, m_state});
}

void MoviePlayerController::setState(MoviePlaybackState state)
{
    if (m_state == state)
    {
        return;
    }
    m_state = state;
    post(MovieNotification::PlaybackStateChanged);
}

void MoviePlayerController::play()
{
    if (!m_loaded)
    {
        m_playRequested = true;
        return;
    }
    if (m_finished || m_state == MoviePlaybackState::Playing)
    {
        return;
    }
    m_lastUpdateMs = nowMs();
    setState(MoviePlaybackState::Playing);
}

void MoviePlayerController::pause()
{
    m_playRequested = false;
    if (m_state == MoviePlaybackState::Playing)
    {
        setState(MoviePlaybackState::Paused);
    }
}

void MoviePlayerController::stop()
{
    m_playRequested = false;
    m_positionMs = 0;
    setState(MoviePlaybackState::Stopped);
}

void MoviePlayerController::interrupt()
{
    if (m_state == MoviePlaybackState::Playing)
    {
        setState(MoviePlaybackState::Interrupted);
    }
}

std::vector<MovieEvent> MoviePlayerController::update()
{
    if (!m_loaded)
    {
        m_loaded = true;
        post(m_kind == Kind::ViewController ? MovieNotification::LoadStateChanged
                                            : MovieNotification::PreloadFinished);
        if (!m_playable)
        {
            m_finished = true;
            m_playRequested = false;
            post(MovieNotification::PlaybackFinished);
        }
        else if (m_playRequested || (m_kind == Kind::ViewController && m_shouldAutoplay))
        {
            m_playRequested = false;
            play();
        }
    }
    else if (m_state == MoviePlaybackState::Playing)
    {
        const std::uint64_t now = nowMs();
        const std::uint64_t position = m_positionMs + (now - m_lastUpdateMs);
        m_lastUpdateMs = now;
        m_positionMs =
            position < m_durationMs ? static_cast<std::uint32_t>(position) : m_durationMs;
        if (position >= m_durationMs)
        {
            m_finished = true;
            setState(MoviePlaybackState::Stopped);
            post(MovieNotification::PlaybackFinished);
        }
    }
    std::vector<MovieEvent> events;
    events.swap(m_pending);
    return events;
}

}  // namespace platform
