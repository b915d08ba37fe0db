#pragma once

#include "fxdbg/Connection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fxdbg
{

/// One profiling event as the game reports it; times are microseconds from the report's base.
struct ProfilerEvent
{
    std::int32_t type = 0;
    std::string name;
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    std::uint32_t depth = 0;
    /// Index of the event's draw in a breakpoint report; 0xFFFFFFFF without one.
    std::uint32_t drawIndex = 0xFFFFFFFF;
};

/// A breakpoint report: the event the frame stopped at and the frame's events so far.
struct BreakpointHit
{
    std::uint32_t eventIndex = 0;
    std::uint32_t drawCount = 0;
    std::vector<ProfilerEvent> events;
};

/// The frames of a PROFILER_EVENTS message; false when it is not one or is malformed.
[[nodiscard]] bool decodeProfilerEvents(const Message& message,
                                        std::vector<std::vector<ProfilerEvent>>& frames);
/// A BREAKPOINT_HIT message; false when it is not one or is malformed.
[[nodiscard]] bool decodeBreakpointHit(const Message& message, BreakpointHit& hit);
/// The frames as a Chrome trace (JSON object with "traceEvents" of complete events, "ph" "X",
/// times in microseconds, one thread; each event's args carry its frame and depth).
std::string chromeTrace(const std::vector<std::vector<ProfilerEvent>>& frames);

}  // namespace fxdbg
