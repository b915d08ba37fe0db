#include "support/WebServiceProcess.h"

#include "OrbnetTestPaths.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

WebServiceProcess::WebServiceProcess(const std::string& alphabet, const std::string& configVariant,
                                     const std::vector<std::string>& extra)
{
    char folder[] = "/tmp/orbnet_ws_XXXXXX";
    if (mkdtemp(folder) == nullptr)
    {
        return;
    }
    m_folder = folder;
    const std::string alphabetFile = m_folder + "/alphabet.txt";
    std::ofstream(alphabetFile) << alphabet;
    std::vector<std::string> arguments = {"--port",     "0",        "--alphabet-file",
                                          alphabetFile, "--config", configVariant};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    m_server = std::make_unique<TestServerProcess>(WEBSERVICE_SCRIPT, arguments);
}

WebServiceProcess::~WebServiceProcess()
{
    m_server.reset();
    if (!m_folder.empty())
    {
        std::remove((m_folder + "/alphabet.txt").c_str());
        rmdir(m_folder.c_str());
    }
}

std::string WebServiceProcess::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(Port()) + path;
}
