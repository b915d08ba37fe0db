#pragma once

#include "fxdbg/Connection.h"

#include <string>
#include <vector>

namespace fxdbg
{

/// The command-line commands beyond a single request. Each prints its result on stdout and its
/// failure on stderr, and returns the exit status: 0 done, 1 the game did not answer as it
/// should, 2 bad arguments.
int runTweak(Connection& connection, const std::vector<std::string>& arguments, int timeoutMs);
int runMem(Connection& connection, int timeoutMs);
int runSync(Connection& connection, const std::vector<std::string>& arguments, int timeoutMs);

/// Sends request (with payload) followed by a clock request, and collects every message of
/// type that arrives before the clock's answer; false when the answer does not come.
[[nodiscard]] bool collectUntilAnswered(Connection& connection, std::uint32_t request,
                                        const std::vector<std::uint8_t>& payload,
                                        std::uint32_t type, std::vector<Message>& messages,
                                        int timeoutMs);

}  // namespace fxdbg
