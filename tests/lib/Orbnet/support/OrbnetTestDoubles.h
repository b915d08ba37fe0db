#pragma once

#include "Orbnet/OrbnetClock.h"
#include "Orbnet/OrbnetObserver.h"
#include "Orbnet/OrbnetSettings.h"
#include "Orbnet/OrbnetWebComponent.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <unistd.h>

/// A clock the test sets by hand.
class ManualOrbnetClock : public OrbnetClock
{
public:
    [[nodiscard]] std::uint64_t NowMs() const override { return nowMs; }
    std::uint64_t nowMs = 1000;
};

/// A clock the test sets by hand while another thread reads it.
class SharedOrbnetClock : public OrbnetClock
{
public:
    [[nodiscard]] std::uint64_t NowMs() const override { return nowMs.load(); }
    std::atomic<std::uint64_t> nowMs{1000};
};

/// A component aimed straight at a service URL, as it is after LoadConfig on a configured
/// service.
template <typename Component>
class AimedComponent : public Component
{
public:
    AimedComponent(const OrbnetSettings& settings, const std::string& url) : Component(settings)
    {
        AimAt(url);
    }
    void AimAt(const std::string& url) { this->m_url = url; }
};

/// The bare web component aimed at a service URL, with its HTTP client made (version "7").
class AimedWebComponent : public AimedComponent<OrbnetWebComponent>
{
public:
    AimedWebComponent(const OrbnetSettings& settings, const std::string& url)
        : AimedComponent<OrbnetWebComponent>(settings, url)
    {
        CreateHttp("7");
    }
};

/// Writes every observer call as one line of calls, e.g. "success 15 [ab|] 3".
class RecordingObserver : public OrbnetObserver
{
public:
    void OnNetworkError() override { calls += "network error\n"; }
    void OnRequestTimeout(int functionId) override
    {
        calls += "timeout " + std::to_string(functionId) + "\n";
    }
    void OnRequestSuccess(int functionId, const char* data, int length) override
    {
        calls += "success " + std::to_string(functionId) + " [" +
                 (data != nullptr ? std::string(data) : std::string("null")) + "] " +
                 std::to_string(length) + "\n";
    }
    void OnRequestFailure(int functionId, int code) override
    {
        calls += "failure " + std::to_string(functionId) + " " + std::to_string(code) + "\n";
    }

    std::string calls;
};

/// Calls frame until done holds, sleeping a millisecond between frames so loopback data can
/// arrive; false when it still does not hold after maxFrames.
template <typename Frame, typename Done>
bool PumpUntil(Frame frame, Done done, int maxFrames = 5000)
{
    for (int count = 0; count < maxFrames; ++count)
    {
        if (done())
        {
            return true;
        }
        frame();
        usleep(1000);
    }
    return done();
}

/// Updates component until its request has ended; the observer's calls, which are then cleared
/// (an unended request is marked "still running").
template <typename Component>
std::string FinishRequest(Component& component, RecordingObserver& observer)
{
    const bool ended =
        PumpUntil([&] { component.Update(); }, [&] { return !component.IsEnabled(); });
    std::string calls = observer.calls;
    observer.calls.clear();
    return ended ? calls : "still running\n" + calls;
}
