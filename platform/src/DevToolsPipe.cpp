// The browser's debugging channel. The two ends handed to the browser are Unix socket pairs
// rather than pipes: the browser only reads and writes them, and a socket lets this side write
// with MSG_NOSIGNAL, so a browser that died never raises SIGPIPE in the game.
// The browser starts a process group of its own: its helpers (the zygotes and their renderers)
// are not this process's children and outlive the browser's own exit, so they are ended by
// their group when the browser stops.
#include "DevToolsPipe.h"

#include "base/Log.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform
{
namespace
{

/// The descriptors the browser expects its channel on.
constexpr int BROWSER_READ_FD = 3;
constexpr int BROWSER_WRITE_FD = 4;
/// Descriptors at or above this number never collide with the two above during the dup2 calls.
constexpr int FIRST_SAFE_FD = 10;
constexpr std::size_t READ_CHUNK_BYTES = 64 * 1024;

/// Moves fd to a close-on-exec descriptor at or above FIRST_SAFE_FD; -1 on failure.
int Relocate(int fd)
{
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, FIRST_SAFE_FD);
    ::close(fd);
    return moved;
}

/// A connected socket pair as two relocated descriptors; false when one cannot be made.
bool MakePair(int& first, int& second)
{
    int pair[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
    {
        return false;
    }
    first = Relocate(pair[0]);
    second = Relocate(pair[1]);
    return first >= 0 && second >= 0;
}

void CloseIfOpen(int& fd)
{
    if (fd >= 0)
    {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace

DevToolsPipe::~DevToolsPipe()
{
    Stop(0);
}

bool DevToolsPipe::Start(const std::string& program, const std::vector<std::string>& arguments)
{
    std::string profileTemplate =
        (std::filesystem::temp_directory_path() / "cragfall-web-XXXXXX").string();
    if (::mkdtemp(profileTemplate.data()) == nullptr)
    {
        Logf(LogLevel::Error, "web view: no profile folder for %s: %s", program.c_str(),
             std::strerror(errno));
        return false;
    }
    m_profileFolder = profileTemplate;

    int commandsOurs = -1;
    int commandsTheirs = -1;
    int eventsOurs = -1;
    int eventsTheirs = -1;
    if (!MakePair(commandsOurs, commandsTheirs) || !MakePair(eventsOurs, eventsTheirs))
    {
        Logf(LogLevel::Error, "web view: no channel for %s: %s", program.c_str(),
             std::strerror(errno));
        CloseIfOpen(commandsOurs);
        CloseIfOpen(commandsTheirs);
        CloseIfOpen(eventsOurs);
        CloseIfOpen(eventsTheirs);
        return false;
    }

    std::vector<std::string> all;
    all.push_back(program);
    all.insert(all.end(), arguments.begin(), arguments.end());
    all.push_back("--user-data-dir=" + m_profileFolder);
    std::vector<char*> argv;
    for (std::string& argument : all)
    {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, commandsTheirs, BROWSER_READ_FD);
    posix_spawn_file_actions_adddup2(&actions, eventsTheirs, BROWSER_WRITE_FD);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int failure =
        ::posix_spawnp(&m_child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(commandsTheirs);
    ::close(eventsTheirs);
    if (failure != 0)
    {
        m_child = -1;
        ::close(commandsOurs);
        ::close(eventsOurs);
        Logf(LogLevel::Error, "web view: the browser %s cannot be started: %s", program.c_str(),
             std::strerror(failure));
        std::error_code ignored;
        std::filesystem::remove_all(m_profileFolder, ignored);
        m_profileFolder.clear();
        return false;
    }
    m_toBrowser = commandsOurs;
    m_fromBrowser = eventsOurs;
    return true;
}

bool DevToolsPipe::Send(const std::string& message)
{
    if (m_gone || m_toBrowser < 0)
    {
        return false;
    }
    // The terminating zero is part of the frame.
    const char* data = message.c_str();
    std::size_t left = message.size() + 1;
    while (left > 0)
    {
        const ssize_t written = ::send(m_toBrowser, data, left, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        if (written <= 0)
        {
            m_gone = true;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

bool DevToolsPipe::TakeBuffered(std::string& message)
{
    // Only the bytes that came since the last look are searched, so a long message costs one
    // pass however many pieces it arrives in.
    const std::size_t end = m_buffer.find('\0', m_searched);
    if (end == std::string::npos)
    {
        m_searched = m_buffer.size();
        return false;
    }
    message.assign(m_buffer, 0, end);
    m_buffer.erase(0, end + 1);
    m_searched = 0;
    return true;
}

bool DevToolsPipe::Receive(std::string& message, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true)
    {
        if (TakeBuffered(message))
        {
            return true;
        }
        if (m_gone || m_fromBrowser < 0)
        {
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{m_fromBrowser, POLLIN, 0};
        const int ready = ::poll(&entry, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (ready < 0 && errno == EINTR)
        {
            continue;
        }
        if (ready <= 0)
        {
            return false;
        }
        char chunk[READ_CHUNK_BYTES];
        const ssize_t got = ::recv(m_fromBrowser, chunk, sizeof(chunk), 0);
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got <= 0)
        {
            m_gone = true;
            return false;
        }
        const std::size_t before = m_buffer.size();
        m_buffer.append(chunk, static_cast<std::size_t>(got));
        if (m_buffer.find('\0', before) == std::string::npos && m_buffer.size() > MAX_MESSAGE_BYTES)
        {
            Logf(LogLevel::Error, "web view: browser message above %zu bytes, channel closed",
                 MAX_MESSAGE_BYTES);
            m_buffer.clear();
            m_searched = 0;
            m_gone = true;
            return false;
        }
    }
}

void DevToolsPipe::Stop(int graceMs)
{
    CloseIfOpen(m_toBrowser);
    CloseIfOpen(m_fromBrowser);
    m_gone = true;
    if (m_child > 0)
    {
        // The browser is waited for without being reaped, so that its group id cannot be
        // handed to another process before the group is ended.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
        siginfo_t info = {};
        const auto exited = [&]
        {
            info.si_pid = 0;
            return ::waitid(P_PID, static_cast<id_t>(m_child), &info,
                            WEXITED | WNOHANG | WNOWAIT) == 0 &&
                   info.si_pid == m_child;
        };
        bool ended = exited();
        while (!ended && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ended = exited();
        }
        ::kill(-m_child, SIGKILL);
        int status = 0;
        while (::waitpid(m_child, &status, 0) < 0 && errno == EINTR)
        {
        }
        m_child = -1;
    }
    if (!m_profileFolder.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_profileFolder, ignored);
        m_profileFolder.clear();
    }
}

}  // namespace platform
