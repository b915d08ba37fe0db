#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support
{

/// What a child run under a memory limit left behind.
struct ChildRun
{
    /// True when the child returned from its body and exited with 0; false when it died, for
    /// example because an allocation beyond the limit stopped it.
    bool finished = false;
    /// Everything the child wrote to its pipe.
    std::string output;
};

/// Runs body in a forked child whose address space may grow by at most budgetBytes beyond what
/// it holds at the fork (a sanitizer's reserved shadow included), so that an allocation sized
/// from hostile input kills the child instead of the machine. body writes its findings to the
/// file descriptor it is given; the parent reads them until the child ends.
inline ChildRun runWithMemoryLimit(std::size_t budgetBytes, const std::function<void(int)>& body)
{
    ChildRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
    {
        return run;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        close(pipeEnds[0]);
        unsigned long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r"))
        {
            if (std::fscanf(statm, "%lu", &pages) != 1)
            {
                pages = 0;
            }
            std::fclose(statm);
        }
        const auto held = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
        const rlimit limit{held + budgetBytes, held + budgetBytes};
        if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0)
        {
            _exit(3);
        }
        body(pipeEnds[1]);
        close(pipeEnds[1]);
        _exit(0);
    }
    close(pipeEnds[1]);
    if (child < 0)
    {
        close(pipeEnds[0]);
        return run;
    }
    char block[4096];
    for (ssize_t got = read(pipeEnds[0], block, sizeof block); got > 0;
         got = read(pipeEnds[0], block, sizeof block))
    {
        run.output.append(block, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    run.finished =
        waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

}  // namespace testing_support
