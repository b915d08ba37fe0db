#include "support/TavlinkTestRig.h"

#include "OrbnetTestPaths.h"
#include "TavlinkTestPaths.h"

#include "Tavlink/TavlinkPaths.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{

std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string LogPath(const testing_support::TempDir& root)
{
    return root.path + "/requests.log";
}

}  // namespace

SocialRig::SocialRig(const std::string& configVariant)
    : server(ORBNET_DEFAULT_ALPHABET, configVariant, {"--request-log", LogPath(root)})
{
    std::filesystem::create_directories(root.path + "/bundle/TAVLINK_RES");
    std::filesystem::create_directories(root.path + "/documents");
    InitMacPathForTavlink((root.path + "/bundle").c_str(), (root.path + "/documents").c_str());
}

SocialRig::~SocialRig()
{
    InitMacPathForTavlink(nullptr, nullptr);
}

void SocialRig::WriteConfig(const std::string& path) const
{
    const std::string url = path.rfind("http://", 0) == 0 ? path : server.Url(path);
    std::ofstream(root.path + "/bundle/TAVLINK_RES/oconf.bar")
        << "QGI: 4242\r\nOrbnetURL: " << url << "\r\nOBPHPVerNo: 7\r\nGameVer: 1.2\r\n";
}

OrbnetSettings SocialRig::BaseSettings()
{
    OrbnetSettings settings;
    settings.clock = &clock;
    settings.configHost = "127.0.0.1";
    settings.configPort = server.Port();
    return settings;
}

std::string SocialRig::RequestLog() const
{
    return ReadWhole(LogPath(root));
}

std::string SocialRig::SavePath(const std::string& name) const
{
    return root.path + "/documents/" + name;
}

std::string SocialRig::SavedFile(const std::string& name) const
{
    return ReadWhole(SavePath(name));
}

std::string ReadXxdFixture(const std::string& name)
{
    std::istringstream dump(ReadWhole(std::string(TAVLINK_TEST_DATA) + "/" + name));
    std::string bytes;
    std::string line;
    while (std::getline(dump, line))
    {
        // "00000000: 5f54 6176 ...  _Tav..." : the hex groups sit between the colon and the
        // two spaces before the text column.
        const std::size_t colon = line.find(':');
        const std::size_t text = line.find("  ", colon);
        const std::string hex = line.substr(colon + 1, text - colon - 1);
        std::string digits;
        for (const char character : hex)
        {
            if (character != ' ')
            {
                digits += character;
            }
        }
        for (std::size_t at = 0; at + 1 < digits.size(); at += 2)
        {
            bytes += static_cast<char>(std::strtol(digits.substr(at, 2).c_str(), nullptr, 16));
        }
    }
    return bytes;
}

bool RunMainThreadUntil(TavlinkMainThreadQueue& queue, const std::function<bool()>& done)
{
    for (int step = 0; step < 10000; ++step)
    {
        queue.RunPending();
        if (done())
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}
