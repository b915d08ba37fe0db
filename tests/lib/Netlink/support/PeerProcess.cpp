#include "support/PeerProcess.h"

#include <climits>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

std::string OwnFolder()
{
    char path[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::string text(path, length > 0 ? static_cast<std::size_t>(length) : 0);
    return text.substr(0, text.rfind('/') + 1);
}

}  // namespace

PeerProcess::~PeerProcess()
{
    static_cast<void>(Stop());
}

bool PeerProcess::Start(const std::string& program, const std::vector<std::string>& arguments)
{
    int toChild[2];
    int fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0)
    {
        return false;
    }
    if (pipe2(fromChild, O_CLOEXEC) != 0)
    {
        close(toChild[0]);
        close(toChild[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    const std::string path = OwnFolder() + program;
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments)
    {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const int error = posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    m_input = toChild[1];
    m_output = fromChild[0];
    if (error != 0)
    {
        m_pid = -1;
        return false;
    }
    return true;
}

std::string PeerProcess::ReadLine()
{
    std::string line;
    char c = 0;
    while (m_output >= 0 && read(m_output, &c, 1) == 1 && c != '\n')
    {
        line += c;
    }
    return line;
}

int PeerProcess::Stop()
{
    if (m_input >= 0)
    {
        close(m_input);
        m_input = -1;
    }
    if (m_output >= 0)
    {
        close(m_output);
        m_output = -1;
    }
    if (m_pid < 0)
    {
        return -1;
    }
    int status = 0;
    const pid_t pid = m_pid;
    m_pid = -1;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
    {
        return -1;
    }
    return WEXITSTATUS(status);
}
