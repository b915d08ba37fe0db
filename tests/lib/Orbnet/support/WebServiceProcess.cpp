#include "support/WebServiceProcess.h"

#include "OrbnetTestPaths.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

WebServiceProcess::WebServiceProcess(const std::string& alphabet, const std::string& configVariant)
{
    char folder[] = "/tmp/orbnet_ws_XXXXXX";
    if (mkdtemp(folder) == nullptr)
    {
        return;
    }
    m_folder = folder;
    const std::string alphabetFile = m_folder + "/alphabet.txt";
    std::ofstream(alphabetFile) << alphabet;
    int pipeEnds[2] = {-1, -1};
    if (pipe(pipeEnds) != 0)
    {
        return;
    }
    m_pid = fork();
    if (m_pid == 0)
    {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execl(PYTHON_PROGRAM, PYTHON_PROGRAM, WEBSERVICE_SCRIPT, "--port", "0", "--alphabet-file",
              alphabetFile.c_str(), "--config", configVariant.c_str(), static_cast<char*>(nullptr));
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

WebServiceProcess::~WebServiceProcess()
{
    if (m_pid > 0)
    {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    if (!m_folder.empty())
    {
        std::remove((m_folder + "/alphabet.txt").c_str());
        rmdir(m_folder.c_str());
    }
}

std::string WebServiceProcess::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}
