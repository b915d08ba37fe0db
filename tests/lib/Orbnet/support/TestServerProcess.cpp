#include "support/TestServerProcess.h"

#include "OrbnetTestPaths.h"

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

TestServerProcess::TestServerProcess(const char* script, const std::vector<std::string>& arguments)
{
    int pipeEnds[2] = {-1, -1};
    if (pipe(pipeEnds) != 0)
    {
        return;
    }
    std::vector<const char*> argv = {PYTHON_PROGRAM, script};
    for (const std::string& argument : arguments)
    {
        argv.push_back(argument.c_str());
    }
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0)
    {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execv(PYTHON_PROGRAM, const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    close(pipeEnds[1]);
    // The server prints "port N" once it listens.
    std::string line;
    char c = 0;
    while (m_pid > 0 && read(pipeEnds[0], &c, 1) == 1 && c != '\n')
    {
        line += c;
    }
    close(pipeEnds[0]);
    unsigned port = 0;
    if (std::sscanf(line.c_str(), "port %u", &port) == 1 && port > 0 && port < 65536)
    {
        m_port = static_cast<std::uint16_t>(port);
    }
}

TestServerProcess::~TestServerProcess()
{
    if (m_pid > 0)
    {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
}
