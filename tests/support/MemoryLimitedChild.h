#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace testing_support
{

/// How a child run ended: body's text when it came back, else how the child stopped.
struct ChildOutcome
{
    /// Whether body returned and the child exited by itself.
    bool returned = false;
    /// What body returned.
    std::string text;
    /// "exit N" or "signal N" when body did not come back (an allocation refused by the limit
    /// ends the child under the sanitizers).
    std::string ending;
};

/// Lets this process's address space grow by at most budgetBytes beyond what it maps now (a hard
/// RLIMIT_AS), so a runaway allocation fails instead of swapping the machine; false when the limit
/// cannot be set. For a child process that runs a case and exits.
bool LimitAddressSpaceGrowth(std::size_t budgetBytes);

/// Runs body in a forked child whose address space may grow by at most budgetBytes beyond what
/// is mapped at the fork, so a runaway allocation fails there instead of in the test process,
/// and which is ended after timeoutSeconds of CPU time (or ten times as long on the clock, when
/// it is stuck without running); body's text comes back through a pipe. Only for a
/// test process with no other threads.
ChildOutcome RunWithMemoryLimit(std::size_t budgetBytes, const std::function<std::string()>& body,
                                unsigned timeoutSeconds = 60);

/// The threads this process runs now.
int ThreadCount();

/// Runs one hostile case in a memory-limited child (RunWithMemoryLimit): whatever the case
/// attacks (a hub, a device, their threads) is made inside body, after the fork. What the case
/// saw: body's text; "ended by ..." when the child did not come back; "not run: N threads" when
/// this process has threads of its own, which a fork would leave behind mid-work.
std::string RunCaseInChild(std::size_t budgetBytes, const std::function<std::string()>& body,
                           unsigned timeoutSeconds = 60);

}  // namespace testing_support
