#include "Tavlink/sendInfoInterface.h"

#include "Tavlink/ZnpFetch.h"
#include "Tavlink/ZnpFiles.h"
#include "Tavlink/ZnpPackage.h"

#include <cstring>

namespace
{

constexpr char INSTALL_DATE_FILE[] = "dateI";
constexpr int REPORT_LANGUAGES = 6;
constexpr std::size_t GAME_CODE_MIN_CHARS = 3;

std::string WithoutSpaces(std::string text)
{
    std::erase(text, ' ');
    return text;
}

}  // namespace

sendInfoInterface::sendInfoInterface(ZnpReportSetup setup) : m_setup(std::move(setup))
{
    if (m_setup.now == nullptr)
    {
        m_setup.now = [] { return std::time(nullptr); };
    }
}

sendInfoInterface::~sendInfoInterface()
{
    Join();
}

void sendInfoInterface::Join()
{
    if (m_sender.joinable())
    {
        m_sender.join();
    }
}

std::string sendInfoInterface::ReportAddress(int language, const char* gameVersion,
                                             const char* gameCode)
{
    if (language < 0 || language >= REPORT_LANGUAGES)
    {
        language = 0;
    }
    if (gameCode != nullptr && std::strlen(gameCode) >= GAME_CODE_MIN_CHARS)
    {
        m_gameCode = gameCode;
    }
    else
    {
        ZnpLog("ERROR: to few characters in gamecode");
    }
    const std::string datePath = m_setup.documentsFolder + "/" + INSTALL_DATE_FILE;
    std::string installDate;
    if (!ZnpReadFile(datePath, installDate))
    {
        const std::time_t now = m_setup.now();
        std::tm local = {};
        char text[32] = {};
        if (localtime_r(&now, &local) != nullptr &&
            std::strftime(text, sizeof(text), "%Y-%m-%d_%H:%M:%S", &local) > 0)
        {
            installDate = text;
        }
        (void)ZnpWriteFile(datePath, installDate);
    }
    std::string address =
        "/redir/iphoneloading.php?game=GAMECODE&country=CTRY&lg=LANGUAGE&ver=ZNPVERSION&d=IPHONE&"
        "f=FIRMWARE&udid=UDIDPHONE&date_r=INSTALLDATE&g_ver=GAMEVERSION&dt=DTVALUE";
    address = ZnpReplaceAll(address, "GAMECODE", m_gameCode);
    address = ZnpReplaceAll(address, "CTRY", m_setup.country.empty() ? "XX" : m_setup.country);
    address = ZnpReplaceAll(address, "LANGUAGE", ZnpLanguageCode(language));
    address = ZnpReplaceAll(address, "ZNPVERSION", ZNP_VERSION);
    address = ZnpReplaceAll(address, "IPHONE", m_setup.device);
    address = ZnpReplaceAll(address, "FIRMWARE", m_setup.firmware);
    address = ZnpReplaceAll(address, "UDIDPHONE", ZnpInstallId(m_setup.documentsFolder));
    address = ZnpReplaceAll(address, "INSTALLDATE", installDate);
    address = ZnpReplaceAll(address, "GAMEVERSION",
                            WithoutSpaces(gameVersion != nullptr ? gameVersion : ""));
    address = WithoutSpaces(address);
    return ZnpReplaceAll(address, "DTVALUE", m_setup.deviceFlag ? "1" : "0");
}

bool sendInfoInterface::ZNPSendGameInfo(int language, const char* gameVersion, const char* gameCode)
{
    if (!m_setup.enabled || m_setup.promotionHost.empty())
    {
        return false;
    }
    const std::string link = m_setup.promotionHost + ReportAddress(language, gameVersion, gameCode);
    Join();
    // The reply is not read; a failed fetch is not tried again in this launch.
    m_sender = std::thread([link] { (void)ZnpFetch(link, nullptr); });
    return true;
}
