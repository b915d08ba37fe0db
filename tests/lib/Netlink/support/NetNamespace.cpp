// Test networks of their own: a user namespace gives the test the rights to make network
// namespaces, veth pairs and bridges without touching the machine's network.
#include "support/NetNamespace.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

bool WriteFile(const char* path, const std::string& text)
{
    const int file = open(path, O_WRONLY);
    if (file < 0)
    {
        return false;
    }
    const bool ok = write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(file);
    return ok;
}

/// Becomes root of a new user namespace with a new network namespace.
bool EnterNamespaces()
{
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
    {
        return false;
    }
    return WriteFile("/proc/self/setgroups", "deny") &&
           WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

}  // namespace

bool RunCommand(const std::string& command)
{
    const int status = std::system((command + " 2>&1").c_str());
    if (status != 0)
    {
        std::fprintf(stderr, "command failed: %s\n", command.c_str());
    }
    return status == 0;
}

int WaitForChild(int pid)
{
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
    {
        return -1;
    }
    return WEXITSTATUS(status);
}

int RunInNetworkNamespace(const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
    {
        return NAMESPACE_UNAVAILABLE;
    }
    if (pid == 0)
    {
        if (!EnterNamespaces() || !RunCommand("ip link set lo up"))
        {
            _exit(NAMESPACE_UNAVAILABLE);
        }
        const int result = body();
        std::fflush(nullptr);
        _exit(result);
    }
    return WaitForChild(pid);
}

int StartHost(const std::function<int()>& body, int& releasePipe)
{
    int ready[2];
    int release[2];
    if (pipe(ready) != 0)
    {
        return -1;
    }
    if (pipe(release) != 0)
    {
        close(ready[0]);
        close(ready[1]);
        return -1;
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(ready[0]);
        close(release[1]);
        const char state = unshare(CLONE_NEWNET) == 0 ? 'y' : 'n';
        static_cast<void>(write(ready[1], &state, 1));
        close(ready[1]);
        char go = 0;
        if (state != 'y' || read(release[0], &go, 1) != 1)
        {
            _exit(NAMESPACE_UNAVAILABLE);
        }
        const int result = body();
        std::fflush(nullptr);
        _exit(result);
    }
    close(ready[1]);
    close(release[0]);
    char state = 'n';
    const bool started = pid > 0 && read(ready[0], &state, 1) == 1 && state == 'y';
    close(ready[0]);
    releasePipe = release[1];
    if (!started)
    {
        close(release[1]);
        releasePipe = -1;
        WaitForChild(pid);
        return -1;
    }
    return pid;
}

void ReleaseHost(int releasePipe)
{
    const char go = 'g';
    static_cast<void>(write(releasePipe, &go, 1));
    close(releasePipe);
}
