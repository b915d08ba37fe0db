#include "support/WebServiceProcess.h"

#include "OrbnetTestPaths.h"

#include <fstream>

WebServiceProcess::WebServiceProcess(const std::string& alphabet, const std::string& configVariant,
                                     const std::vector<std::string>& extra)
{
    if (m_folder.path.empty())
    {
        return;
    }
    const std::string alphabetFile = m_folder / "alphabet.txt";
    std::ofstream(alphabetFile) << alphabet;
    std::vector<std::string> arguments = {"--port",     "0",        "--alphabet-file",
                                          alphabetFile, "--config", configVariant};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    m_server = std::make_unique<TestServerProcess>(WEBSERVICE_SCRIPT, arguments);
}

std::string WebServiceProcess::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(Port()) + path;
}
