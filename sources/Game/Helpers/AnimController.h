#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Plays the named clips of a visual one at a time and reports the end of a clip that does not
/// loop and the animation events met on the way. Until the presentation layer's animation
/// arrives, a visual knows the clips given to it with AddClip (name, length and events).
/// Owned by its visual; main thread only.
class AnimController
{
public:
    /// Called when a clip that does not loop has played to its end, and for each event of the
    /// playing clip whose time has been passed.
    using ClipEndCallback = void (*)(void* data);
    using EventCallback = void (*)(void* data, const char* event);

    /// Adds a clip of durationMs milliseconds with events at their times (ms from its start).
    void AddClip(const char* name, std::int32_t durationMs,
                 std::vector<std::pair<std::int32_t, std::string>> events = {});
    /// Starts the named clip (or the clip at index); false when the visual has no such clip,
    /// which leaves the current one playing.
    bool PlayClip(const char* name, bool loop);
    bool PlayClip(int index, bool loop);
    /// The length of clip index in milliseconds, 0 without one.
    std::int32_t GetClipDuration(int index) const;
    /// The playing clip's name, empty when none plays.
    const char* GetCurrentClip() const;
    void SetCallbacks(ClipEndCallback onEnd, EventCallback onEvent, void* data);
    /// Advances the playing clip by frameMs, calling back for its events and its end.
    void Update(std::uint32_t frameMs);

private:
    struct Clip
    {
        std::string name;
        std::int32_t durationMs;
        std::vector<std::pair<std::int32_t, std::string>> events;
    };
    std::vector<Clip> m_clips;
    int m_current = -1;
    std::int32_t m_timeMs = 0;
    bool m_loop = false;
    ClipEndCallback m_onEnd = nullptr;
    EventCallback m_onEvent = nullptr;
    void* m_data = nullptr;
};
