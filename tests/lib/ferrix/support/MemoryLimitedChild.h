#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs hostile input in a child process whose memory is capped, so that a loader that believes a
// header and allocates what it claims dies there instead of passing or taking the machine down.
namespace testing_support
{

/// Bytes of address space the process maps now (under AddressSanitizer its shadow mappings
/// count too); 0 when /proc cannot be read.
inline std::size_t mappedBytes()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
    {
        return 0;
    }
    unsigned long pages = 0;
    const int read = std::fscanf(statm, "%lu", &pages);
    std::fclose(statm);
    return read == 1 ? pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

/// Runs body in a forked child whose address space may grow by at most extraBytes beyond what it
/// maps at the fork, and returns whether the child exited with 0: body returned true and no
/// allocation failed (AddressSanitizer ends the child on an allocation beyond the cap). The
/// child leaves with _exit, so it reports its own failures (to stderr).
inline bool runWithMemoryLimit(std::size_t extraBytes, const std::function<bool()>& body)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        const std::size_t mapped = mappedBytes();
        rlimit limit{};
        limit.rlim_cur = mapped + extraBytes;
        limit.rlim_max = mapped + extraBytes;
        const bool capped = mapped != 0 && setrlimit(RLIMIT_AS, &limit) == 0;
        const bool passed = capped && body();
        std::fflush(nullptr);
        _exit(passed ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

}  // namespace testing_support
