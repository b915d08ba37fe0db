#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform
{

class IMonotonicClock;

/// The playback states a movie reports (the numbering the game compares against).
enum class MoviePlaybackState
{
    Stopped = 0,
    Playing = 1,
    Paused = 2,
    Interrupted = 3
};

/// What a movie controller tells its observer, in the order it happened.
enum class MovieNotification
{
    /// The movie's load state changed (view-controller kind only).
    LoadStateChanged,
    /// The playback state changed; read the new one from playbackState().
    PlaybackStateChanged,
    /// The content is preloaded and can be played (older kind only).
    PreloadFinished,
    /// The movie played to its end, or could not be played at all.
    PlaybackFinished
};

/// One notification with the playback state the controller was in when it was queued.
struct MovieEvent
{
    MovieNotification what;
    MoviePlaybackState state;
};

/// The desktop's stand-in for the system movie player. Nothing is decoded or shown: a movie is
/// a file of the bundle, and beside it a description file named after it with ".movie" appended
/// ("TR2_USlogo.m4v" -> "TR2_USlogo.m4v.movie") whose first line is the running time in
/// milliseconds as a decimal number ("12500"). The controller plays for that time on the given
/// clock and reports every state change through notifications queued until the next update, so
/// observers never run inside a control call. A missing movie plays nothing and finishes at
/// once; a missing or unreadable description plays for 0 ms. Main thread only.
class MoviePlayerController
{
public:
    /// The two generations of the system player.
    enum class Kind
    {
        /// The view-controller player: plays as soon as it has loaded.
        ViewController,
        /// The older controller: reports the preload and waits for play().
        Legacy
    };

    /// A controller for the movie at path (relative to the working directory or absolute).
    /// clock is not owned and must outlive the controller. Never null; problems are logged
    /// once on stderr and the movie then finishes at its first update.
    [[nodiscard]] static std::unique_ptr<MoviePlayerController> create(const std::string& path,
                                                                       Kind kind,
                                                                       IMonotonicClock& clock);
    ~MoviePlayerController();
    MoviePlayerController(const MoviePlayerController&) = delete;
    MoviePlayerController& operator=(const MoviePlayerController&) = delete;

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] MoviePlaybackState playbackState() const { return m_state; }
    /// Running time and position in milliseconds.
    [[nodiscard]] std::uint32_t durationMs() const { return m_durationMs; }
    [[nodiscard]] std::uint32_t positionMs() const { return m_positionMs; }
    /// The movie file and its description were both found.
    [[nodiscard]] bool isPlayable() const { return m_playable; }

    /// Starts or continues playback; once loaded only, earlier calls are remembered.
    void play();
    void pause();
    /// Stops and rewinds; no finish is reported.
    void stop();
    /// The system took the audio away (a call, an alarm): playback halts in state 3.
    void interrupt();

    /// Advances playback to the clock's now and hands over the notifications queued since the
    /// last call, oldest first.
    [[nodiscard]] std::vector<MovieEvent> update();

    /// The presentation the player was given (no effect on the desktop, kept for inspection).
    bool m_presented = false;
    bool m_shouldAutoplay = true;
    bool m_fullscreen = false;
    bool m_usesApplicationAudioSession = true;
    int m_controlStyle = 1;

private:
    MoviePlayerController(Kind kind, IMonotonicClock& clock);
    void setState(MoviePlaybackState state);
    void post(MovieNotification what);
    std::uint64_t nowMs() const;

    Kind m_kind;
    IMonotonicClock& m_clock;
    MoviePlaybackState m_state = MoviePlaybackState::Stopped;
    std::vector<MovieEvent> m_pending;
    std::uint32_t m_durationMs = 0;
    std::uint32_t m_positionMs = 0;
    std::uint64_t m_lastUpdateMs = 0;
    bool m_playable = false;
    bool m_loaded = false;
    bool m_playRequested = false;
    bool m_finished = false;
};

}  // namespace platform
