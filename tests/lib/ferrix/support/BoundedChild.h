#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace testing_support
{

/// How a bounded child ended: its exit code (-1 when a signal ended it) and what it wrote.
struct SChildResult
{
    int ExitCode = -1;
    std::string Output;
};

/// Runs body in a forked child whose address space may grow by at most extraBytes and which
/// is killed after alarmSeconds; body writes to the descriptor it gets and returns the exit
/// code. Under ASan the child checks for leaks before it exits (a leak exits with 23). Hostile
/// input tests use it so that a runaway allocation or loop fails one case, not the run.
SChildResult runBounded(const std::function<int(int output)>& body, std::size_t extraBytes,
                        unsigned alarmSeconds);

}  // namespace testing_support
