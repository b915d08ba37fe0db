#include "support/BoundedChild.h"

#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BOUNDED_CHILD_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BOUNDED_CHILD_ASAN 1
#endif
#if defined(BOUNDED_CHILD_ASAN)
#include <sanitizer/lsan_interface.h>
#endif

namespace testing_support
{

namespace
{

/// The process's current address-space size in bytes, read from /proc (0 when unknown).
std::size_t addressSpaceBytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
    {
        return 0;
    }
    char line[256];
    unsigned long long kib = 0;
    while (std::fgets(line, sizeof(line), status) != nullptr)
    {
        if (std::sscanf(line, "VmSize: %llu kB", &kib) == 1)
        {
            break;
        }
    }
    std::fclose(status);
    return static_cast<std::size_t>(kib) * 1024;
}

[[noreturn]] void runChild(const std::function<int(int)>& body, int output, std::size_t extra,
                           unsigned alarmSeconds)
{
    const rlimit limit{addressSpaceBytes() + extra, addressSpaceBytes() + extra};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
    {
        _exit(120);
    }
    alarm(alarmSeconds);
    int code = body(output);
#if defined(BOUNDED_CHILD_ASAN)
    if (code == 0 && __lsan_do_recoverable_leak_check() != 0)
    {
        code = 23;
    }
#endif
    close(output);
    _exit(code);
}

}  // namespace

SChildResult runBounded(const std::function<int(int output)>& body, std::size_t extraBytes,
                        unsigned alarmSeconds)
{
    SChildResult result;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
    {
        return result;
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(pipeEnds[0]);
        runChild(body, pipeEnds[1], extraBytes, alarmSeconds);
    }
    close(pipeEnds[1]);
    char buffer[4096];
    for (ssize_t got = 0; pid > 0 && (got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0;)
    {
        result.Output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    {
        result.ExitCode = WEXITSTATUS(status);
    }
    return result;
}

}  // namespace testing_support
