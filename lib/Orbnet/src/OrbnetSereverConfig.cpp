// The configuration store and its cache. Values come from the network, so a pair that could not
// be written back as one cache line (a line break in it, a ':' in the key, or a line above the
// cache's line size) is refused with a log line instead of being cut or split.
#include "Orbnet/OrbnetSereverConfig.h"

#include "Orbnet/OrbnetHttp.h"
#include "Orbnet/OrbnetKeyValueFile.h"
#include "Orbnet/OrbnetObserver.h"
#include "Orbnet/OrbnetPort.h"
#include "Orbnet/OrbnetRequestText.h"
#include "Orbnet/OrbnetUrl.h"

#include <ctime>

std::map<std::string, std::string> OrbnetSereverConfig::s_urlMap;
bool OrbnetSereverConfig::s_isLoadConfig = false;
bool OrbnetSereverConfig::m_isConfigured = false;
std::string OrbnetSereverConfig::s_GameVersion;
int OrbnetSereverConfig::m_webConfig_qgi = 0;

namespace
{

constexpr char LOCAL_CONFIG_FILE[] = "oconf.bar";
constexpr char CACHE_FILE[] = "serverConfig.sav";
constexpr const char* REQUIRED_KEYS[] = {"OrbnetURL", "type", "OBPHPVerNo"};
constexpr int CONFIG_FUNCTION_ID = 1;
constexpr int CONFIG_ERROR_WITH_PAIRS = 101;

std::string CacheLine(const std::string& key, const std::string& value)
{
    return key + ": " + value + "\r\n";
}

}  // namespace

// ---- Set-up and request ----

OrbnetSereverConfig::OrbnetSereverConfig(const char* gameVersion, const OrbnetSettings& settings)
    : OrbnetWebComponent(settings)
{
    s_GameVersion = gameVersion != nullptr ? gameVersion : "";
    if (s_GameVersion.size() > MAX_GAME_VERSION_CHARS)
    {
        OB_DEBUG_OUT("[OrbnetSereverConfig] game version longer than %d characters refused \n",
                     static_cast<int>(MAX_GAME_VERSION_CHARS));
        s_GameVersion.clear();
    }
    GetCurTimeDate(m_currentDate);
    (void)LoadConfig();
    CreateHttp(nullptr);
}

OrbnetSereverConfig::~OrbnetSereverConfig() = default;

void OrbnetSereverConfig::GetCurTimeDate(GameDate& date)
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    date.years = local.tm_year;
    date.dayOfYear = local.tm_yday;
}

int OrbnetSereverConfig::LoadConfig()
{
    const std::string path = GetConfigFilePath(m_settings, LOCAL_CONFIG_FILE);
    int qgi = 0;
    bool hasQgi = false;
    if (!ReadKeyValueFile(path, MAX_CACHE_LINE_BYTES,
                          [&](const std::string& key, const std::string& value)
                          {
                              if (key == "QGI" && !hasQgi)
                              {
                                  hasQgi = true;
                                  qgi = OB_API_ATOI(value.c_str());
                              }
                          }))
    {
        OB_DEBUG_OUT("[OrbnetSereverConfig] load config - %s not found \n", LOCAL_CONFIG_FILE);
        return 0;
    }
    m_qgi = qgi;
    m_webConfig_qgi = qgi;
    m_url.clear();
    m_host.clear();
    m_path.clear();
    if (m_settings.configHost.empty())
    {
        // No configuration host: the client stays offline and only the cache can configure it.
        return 1;
    }
    m_url = OrbnetConfigUrl(m_settings.configHost, m_settings.configPort);
    OrbnetUrlParts parts;
    if (SplitServiceUrl(m_url, parts))
    {
        m_host = parts.authority;
        m_path = parts.path;
    }
    return 1;
}

int OrbnetSereverConfig::SendGetServerConfig(int& result)
{
    if (m_webConfig_qgi == 0 || s_GameVersion.empty())
    {
        result = -1;
        return 0;
    }
    if (s_isLoadConfig)
    {
        result = 1;
        return 1;
    }
    OrbnetRequestText request(CONFIG_FUNCTION_ID, m_webConfig_qgi);
    request.AddText("v", s_GameVersion.c_str());
    if (request.IsRefused())
    {
        result = REFUSED_CODE;
        if (m_observer != nullptr)
        {
            m_observer->OnRequestFailure(CONFIG_FUNCTION_ID, REFUSED_CODE);
        }
        return 0;
    }
    s_urlMap.clear();
    if (StartGet(request.GetText().c_str(), false) == 0)
    {
        result = -1;
        return 0;
    }
    result = 0;
    return 1;
}

void OrbnetSereverConfig::Update()
{
    int functionId = -1;
    const RequestEnd end = AdvanceRequest(functionId);
    if (end != RequestEnd::NONE && functionId == CONFIG_FUNCTION_ID && loadConfigFromLocal() != 0)
    {
        if (m_observer != nullptr)
        {
            m_observer->OnRequestSuccess(CONFIG_FUNCTION_ID, nullptr, 0);
        }
        return;
    }
    ReportEnd(end, functionId);
}

// ---- Store and replies ----

void OrbnetSereverConfig::Store(const std::string& key, const std::string& value)
{
    if (key.empty() || value.empty() || s_urlMap.count(key) != 0)
    {
        return;
    }
    if (key.find_first_of(":\r\n") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos ||
        CacheLine(key, value).size() > MAX_CACHE_LINE_BYTES)
    {
        OB_DEBUG_OUT("[OrbnetSereverConfig] pair %s refused: not one cache line \n",
                     key.find_first_of("\r\n") == std::string::npos ? key.c_str() : "");
        return;
    }
    s_urlMap.emplace(key, value);
}

bool OrbnetSereverConfig::NamesOnlyTheServiceHost() const
{
    constexpr std::string_view ADDRESS_SUFFIX = "URL";
    for (const auto& [key, value] : s_urlMap)
    {
        const bool isAddress = key.size() >= ADDRESS_SUFFIX.size() &&
                               key.compare(key.size() - ADDRESS_SUFFIX.size(),
                                           ADDRESS_SUFFIX.size(), ADDRESS_SUFFIX) == 0;
        if (isAddress && !IsServiceUrlOnHost(value, m_settings.configHost))
        {
            OB_DEBUG_OUT(
                "[OrbnetSereverConfig] configuration refused: %s is not on the service "
                "host \n",
                key.c_str());
            return false;
        }
    }
    return true;
}

bool OrbnetSereverConfig::HasRequiredKeys()
{
    for (const char* key : REQUIRED_KEYS)
    {
        if (s_urlMap.count(key) == 0)
        {
            return false;
        }
    }
    return true;
}

void OrbnetSereverConfig::ReadPairs(bool configuredIsFlag)
{
    std::string key;
    std::string value;
    while (!std::string(GetNextResponseToken(key)).empty())
    {
        GetNextResponseToken(value);
        if (configuredIsFlag && key == "configured")
        {
            if (!value.empty())
            {
                m_isConfigured = OB_API_ATOI(value.c_str()) == 1;
            }
            continue;
        }
        Store(key, value);
    }
}

int OrbnetSereverConfig::OnUpdateSuccess(int functionId)
{
    if (functionId != CONFIG_FUNCTION_ID)
    {
        return OrbnetWebComponent::OnUpdateSuccess(functionId);
    }
    ReadPairs(true);
    if (!NamesOnlyTheServiceHost())
    {
        // Nothing of it is used or cached.
        s_urlMap.clear();
        ReportFailure(CONFIG_FUNCTION_ID, MISSING_FIELDS_CODE);
        return 1;
    }
    if (!HasRequiredKeys())
    {
        ReportFailure(CONFIG_FUNCTION_ID, MISSING_FIELDS_CODE);
        return 1;
    }
    s_isLoadConfig = true;
    (void)SaveServerConfig();
    return OrbnetWebComponent::OnUpdateSuccess(functionId);
}

int OrbnetSereverConfig::OnUpdateFailure(int functionId)
{
    const int code = GetNextResponseIntToken();
    if (functionId == CONFIG_FUNCTION_ID && code == CONFIG_ERROR_WITH_PAIRS)
    {
        ReadPairs(false);
    }
    if (m_observer != nullptr)
    {
        m_observer->OnRequestFailure(functionId, code);
    }
    return 1;
}

// ---- Cache ----

int OrbnetSereverConfig::SaveServerConfig()
{
    const std::string path = GetSaveFilePath(m_settings, CACHE_FILE);
    const int handle = path.empty() ? 0 : OB_API_FILE_OPEN(path.c_str(), "wb+");
    if (handle == 0)
    {
        OB_DEBUG_OUT("SaveProfile(), Error creating file %s \n", CACHE_FILE);
        return 0;
    }
    std::string text = CacheLine("GameVer", s_GameVersion);
    text += CacheLine("QGI", std::to_string(m_webConfig_qgi));
    text += CacheLine("Date", std::to_string(m_currentDate.years) + "-" +
                                  std::to_string(m_currentDate.dayOfYear));
    // Descending key order.
    for (auto entry = s_urlMap.rbegin(); entry != s_urlMap.rend(); ++entry)
    {
        text += CacheLine(entry->first, entry->second);
    }
    const bool written = OB_API_FILE_WRITE(text.data(), 1, text.size(), handle) == text.size();
    if (OB_API_FILE_CLOSE(handle) != 0 || !written)
    {
        OB_DEBUG_OUT("SaveProfile(), Error writing file %s \n", CACHE_FILE);
        return 0;
    }
    return 1;
}

int OrbnetSereverConfig::loadConfigFromLocal()
{
    if (s_isLoadConfig)
    {
        return 1;
    }
    const std::string path = GetSaveFilePath(m_settings, CACHE_FILE);
    const bool read = ReadKeyValueFile(
        path, MAX_CACHE_LINE_BYTES,
        [this](const std::string& key, const std::string& value)
        {
            if (key == "Date")
            {
                const std::size_t dash = value.find('-');
                m_cachedDate.years = OB_API_ATOI(value.c_str());
                m_cachedDate.dayOfYear =
                    dash != std::string::npos ? OB_API_ATOI(value.c_str() + dash + 1) : 0;
            }
            else if (key != "QGI")
            {
                Store(key, value);
            }
        });
    if (!read)
    {
        OB_DEBUG_OUT("[OrbnetSereverConfig] loadConfigFromLocal - %s not found \n", CACHE_FILE);
        return 0;
    }
    if (!HasRequiredKeys())
    {
        return 0;
    }
    s_isLoadConfig = true;
    return 1;
}

const char* OrbnetSereverConfig::GetValue(const char* key)
{
    if (key == nullptr)
    {
        return "";
    }
    const auto found = s_urlMap.find(key);
    return found != s_urlMap.end() ? found->second.c_str() : "";
}
