// The social configuration. Values come from the network and go back out as cache lines, so a
// value that holds a line break is refused rather than written.
#include "Tavlink/OrbnetSereverConfig.h"

#include "Orbnet/OrbnetObserver.h"
#include "Orbnet/OrbnetPort.h"
#include "Orbnet/OrbnetRequestText.h"
#include "Orbnet/OrbnetUrl.h"

#include <utility>

namespace tavlink
{

std::string OrbnetSereverConfig::m_webURLType;
std::string OrbnetSereverConfig::m_webConfig_OrbnetURL;
std::string OrbnetSereverConfig::m_webConfig_PhpVer;
std::string OrbnetSereverConfig::m_webConfig_OrbnetDWURL;
std::string OrbnetSereverConfig::m_webConfig_ChatServer;
std::string OrbnetSereverConfig::m_webConfig_ChatDomain;
std::string OrbnetSereverConfig::m_webConfig_ChatRoomDomain;
int OrbnetSereverConfig::m_webConfig_qgi = 0;
bool OrbnetSereverConfig::s_isLoadConfig = false;

namespace
{

constexpr int CONFIG_FUNCTION_ID = 1;
constexpr char CACHE_FILE[] = "serverConfig.sav";

/// The reply keys and where they go, in the cache's line order (after "GameVer").
const std::pair<const char*, std::string*> KEYS[] = {
    {"type", &OrbnetSereverConfig::m_webURLType},
    {"OrbnetURL", &OrbnetSereverConfig::m_webConfig_OrbnetURL},
    {"OBPHPVerNo", &OrbnetSereverConfig::m_webConfig_PhpVer},
    {"OrbnetDWURL", &OrbnetSereverConfig::m_webConfig_OrbnetDWURL},
    {"ChatServer", &OrbnetSereverConfig::m_webConfig_ChatServer},
    {"ChatDomain", &OrbnetSereverConfig::m_webConfig_ChatDomain},
    {"ChatRoomDomain", &OrbnetSereverConfig::m_webConfig_ChatRoomDomain},
};

void ClearKeys()
{
    for (const auto& [key, value] : KEYS)
    {
        value->clear();
    }
}

std::string CacheLine(const char* key, const std::string& value)
{
    return std::string(key) + ": " + value + "\r\n";
}

}  // namespace

OrbnetSereverConfig::OrbnetSereverConfig(const OrbnetSettings& settings)
    : OrbnetWebComponent(settings)
{
    ::OrbnetSereverConfig::GetCurTimeDate(m_currentDate);
    m_webConfig_qgi = m_qgi;
    m_url.clear();
    m_host.clear();
    m_path.clear();
    if (!m_settings.configHost.empty())
    {
        m_url = OrbnetConfigUrl(m_settings.configHost, m_settings.configPort);
        OrbnetUrlParts parts;
        if (SplitServiceUrl(m_url, parts))
        {
            m_host = parts.authority;
            m_path = parts.path;
        }
    }
    CreateHttp(nullptr);
}

int OrbnetSereverConfig::SendGetServerConfig()
{
    OrbnetRequestText request(CONFIG_FUNCTION_ID, m_webConfig_qgi);
    request.AddText("v", m_gameVersion.c_str());
    if (request.IsRefused())
    {
        ReportFailure(CONFIG_FUNCTION_ID, REFUSED_CODE);
        return 0;
    }
    return StartGet(request.GetText().c_str(), false);
}

int OrbnetSereverConfig::OnUpdateSuccess(int functionId)
{
    if (functionId != CONFIG_FUNCTION_ID)
    {
        return OrbnetWebComponent::OnUpdateSuccess(functionId);
    }
    ClearKeys();
    std::string key;
    std::string value;
    while (!std::string(GetNextResponseToken(key)).empty())
    {
        GetNextResponseToken(value);
        for (const auto& [name, target] : KEYS)
        {
            if (key == name && value.find_first_of("\r\n") == std::string::npos)
            {
                *target = value;
            }
        }
    }
    for (const auto& [name, target] : KEYS)
    {
        if (target->empty() && target != &m_webConfig_OrbnetDWURL)
        {
            OB_DEBUG_OUT("[OrbnetSereverConfig] configuration without %s \n", name);
            ReportFailure(CONFIG_FUNCTION_ID, MISSING_FIELDS_CODE);
            return 1;
        }
    }
    for (const std::string* address : {&m_webConfig_OrbnetURL, &m_webConfig_OrbnetDWURL})
    {
        if (!address->empty() && !IsServiceUrlOnHost(*address, m_settings.configHost))
        {
            OB_DEBUG_OUT(
                "[OrbnetSereverConfig] configuration refused: a service address is not "
                "on the service host \n");
            ClearKeys();
            ReportFailure(CONFIG_FUNCTION_ID, MISSING_FIELDS_CODE);
            return 1;
        }
    }
    s_isLoadConfig = true;
    (void)SaveServerConfig();
    return OrbnetWebComponent::OnUpdateSuccess(functionId);
}

int OrbnetSereverConfig::SaveServerConfig()
{
    std::string text = CacheLine("GameVer", m_gameVersion);
    for (const auto& [key, value] : KEYS)
    {
        text += CacheLine(key, *value);
    }
    text += CacheLine("Date", std::to_string(m_currentDate.years) + "-" +
                                  std::to_string(m_currentDate.dayOfYear));
    if (!OB_API_FILE_REPLACE(GetSaveFilePath(m_settings, CACHE_FILE), text.data(), text.size()))
    {
        OB_DEBUG_OUT("SaveProfile(), Error creating file %s \n", CACHE_FILE);
        return 0;
    }
    return 1;
}

}  // namespace tavlink
