// Hostile-input tests run their cases here: the child gets a hard address-space limit
// (RLIMIT_AS) relative to what it already maps, since the sanitizers reserve terabytes of
// address space before the first test runs, and a CPU-time limit (SIGXCPU ends it), with the
// clock (SIGALRM) as a backstop for a child that hangs without running.
#include "support/MemoryLimitedChild.h"

#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support
{

namespace
{

/// How many times its CPU-time limit a child may take on the clock before it is taken to hang.
constexpr unsigned STUCK_FACTOR = 10;

/// The bytes of address space the process maps now.
std::size_t MappedBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

void WriteAll(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size())
    {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n <= 0)
        {
            return;
        }
        written += static_cast<std::size_t>(n);
    }
}

std::string ReadAll(int fd)
{
    std::string text;
    char chunk[4096];
    for (;;)
    {
        const ssize_t n = read(fd, chunk, sizeof(chunk));
        if (n <= 0)
        {
            return text;
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
}

}  // namespace

bool LimitAddressSpaceGrowth(std::size_t budgetBytes)
{
    const std::size_t limitBytes = MappedBytes() + budgetBytes;
    rlimit limit{};
    limit.rlim_cur = limitBytes;
    limit.rlim_max = limitBytes;
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

ChildOutcome RunWithMemoryLimit(std::size_t budgetBytes, const std::function<std::string()>& body,
                                unsigned timeoutSeconds)
{
    ChildOutcome outcome;
    int fds[2];
    if (pipe(fds) != 0)
    {
        outcome.ending = "no pipe";
        return outcome;
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        if (!LimitAddressSpaceGrowth(budgetBytes))
        {
            _exit(2);
        }
        // A runaway child is ended by the CPU time it spent, which a loaded machine does not
        // eat into; one stuck without running (say, reporting a fault from inside the
        // allocator) is ended by the clock, much later.
        rlimit cpu{};
        cpu.rlim_cur = timeoutSeconds;
        cpu.rlim_max = timeoutSeconds + 1;
        (void)setrlimit(RLIMIT_CPU, &cpu);
        alarm(timeoutSeconds * STUCK_FACTOR);
        WriteAll(fds[1], body());
        close(fds[1]);
        // No exit handlers: the parent's leak checks and buffers are not the child's.
        _exit(0);
    }
    close(fds[1]);
    if (pid < 0)
    {
        close(fds[0]);
        outcome.ending = "no fork";
        return outcome;
    }
    outcome.text = ReadAll(fds[0]);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.returned = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (WIFEXITED(status) && !outcome.returned)
    {
        outcome.ending = "exit " + std::to_string(WEXITSTATUS(status));
    }
    else if (WIFSIGNALED(status))
    {
        outcome.ending = "signal " + std::to_string(WTERMSIG(status));
    }
    return outcome;
}

int ThreadCount()
{
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
    {
        return -1;
    }
    int count = 0;
    for (const dirent* entry = readdir(tasks); entry != nullptr; entry = readdir(tasks))
    {
        count += entry->d_name[0] != '.' ? 1 : 0;
    }
    closedir(tasks);
    return count;
}

std::string RunCaseInChild(std::size_t budgetBytes, const std::function<std::string()>& body,
                           unsigned timeoutSeconds)
{
    const int threads = ThreadCount();
    if (threads != 1)
    {
        return "not run: " + std::to_string(threads) + " threads";
    }
    const ChildOutcome outcome = RunWithMemoryLimit(budgetBytes, body, timeoutSeconds);
    return outcome.returned ? outcome.text : "ended by " + outcome.ending;
}

}  // namespace testing_support
