#pragma once

#include "Netlink/CMatching.h"
#include "support/HostChecks.h"
#include "support/NetTestSupport.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

/// The game side of one device of the matching tests: the online facade in an online game,
/// a matching provider and the frame loop the application runs, with the matching events seen
/// and notes (TestNote) to exchange. Game thread.
class MatchingDevice
{
public:
    static constexpr int FRAME_MS = 5;

    /// Runs prepare (when given), then starts the provider with room for maxMembers and waits
    /// for it to report itself ready; failures go to check.
    MatchingDevice(Checks& check, CMatching::MATCHING_PROVIDERS provider, int maxMembers,
                   const std::function<void()>& prepare = {});
    /// Destroys the facade and with it the provider.
    ~MatchingDevice();
    MatchingDevice(const MatchingDevice&) = delete;
    MatchingDevice& operator=(const MatchingDevice&) = delete;

    /// One frame in the application's order, then a pause of FRAME_MS.
    void Frame();
    /// Frames until done holds; false after timeoutMs of real time.
    bool RunUntil(const std::function<bool()>& done, int timeoutMs);
    /// On the clock of UseManualClock: frames until done holds; false once a frame has moved
    /// the clock past clockMs since the call, however long the frames take.
    bool RunOnClockUntil(const std::function<bool()>& done, std::int64_t clockMs);
    /// The event was seen, with that data when data >= -1.
    [[nodiscard]] bool Saw(int code, int data = -2) const;
    /// Forgets the events seen so far.
    void Forget() { m_events.clear(); }
    /// From here a frame moves the library clock by stepMs; a manual clock in use goes on from
    /// where it is.
    void UseManualClock(std::int64_t stepMs);
    /// From here the library runs on real time again (a step forward from the manual clock).
    void UseRealClock();
    /// Sends a note of value to member.
    static void SendNote(int value, int member);
    /// The values of the notes that arrived, each with its sender (own notes included).
    std::vector<std::pair<int, int>> TakeNotes();
    /// Among notes taken, one of value from sender.
    static bool HasNote(const std::vector<std::pair<int, int>>& notes, int value, int sender);

    CMatching* m_matching = nullptr;
    /// The clock of UseManualClock; null before.
    std::unique_ptr<ManualNetClock> m_clock;

private:
    std::vector<std::pair<int, int>> m_events;
    std::int64_t m_clockStepMs = 0;
};
