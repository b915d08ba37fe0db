#include "Tavlink/TavlinkClient.h"

#include "Orbnet/OrbnetHostCache.h"
#include "Orbnet/OrbnetKeyValueFile.h"
#include "Orbnet/OrbnetPort.h"
#include "Orbnet/OrbnetUrl.h"
#include "Orbnet/SSEncDec.h"
#include "Tavlink/TavlinkPaths.h"

namespace tavlink
{

namespace
{

constexpr char CONFIG_FILE[] = "oconf.bar";
constexpr std::size_t MAX_CONFIG_LINE_BYTES = 1024;

}  // namespace

OrbnetSettings ClientSettings(const OrbnetSettings& base)
{
    OrbnetSettings settings = base;
    settings.saveFolder = TavlinkGetSaveFolder();
    settings.configFolder = TavlinkGetResourceFolder();
    settings.maxGetRequestBytes = MAX_GET_REQUEST_BYTES;
    settings.closeRequestWithBar = true;
    settings.timeOutPosts = true;
    settings.maxReplyFieldChars = MAX_REPLY_FIELD_CHARS;
    settings.hostCache = &CIPhoneSocket::GetHostCache();
    settings.resolveOnThread = true;
    return settings;
}

void CIPhoneSocket::Startup()
{
    GetHostCache().Clear();
}

OrbnetHostCache& CIPhoneSocket::GetHostCache()
{
    static OrbnetHostCache s_hostCache;
    return s_hostCache;
}

OrbnetWebComponent::OrbnetWebComponent(const OrbnetSettings& settings)
    : ::OrbnetWebComponent(settings)
{
    (void)LoadConfig();
    CreateHttp(m_version.c_str());
}

int OrbnetWebComponent::LoadConfig()
{
    m_url.clear();
    m_host.clear();
    m_path.clear();
    const std::string path = GetConfigFilePath(m_settings, CONFIG_FILE);
    std::string url;
    const bool read = ReadKeyValueFile(path, MAX_CONFIG_LINE_BYTES,
                                       [&](const std::string& key, const std::string& value)
                                       {
                                           if (key == "QGI")
                                           {
                                               m_qgi = OB_API_ATOI(value.c_str());
                                           }
                                           else if (key == "OrbnetURL")
                                           {
                                               url = value;
                                           }
                                           else if (key == "OBPHPVerNo")
                                           {
                                               m_version = value;
                                           }
                                           else if (key == "GameVer")
                                           {
                                               m_gameVersion = value;
                                           }
                                       });
    if (!read)
    {
        OB_DEBUG_OUT("[OrbnetUser] load config - %s not found \n", CONFIG_FILE);
        return 0;
    }
    OrbnetUrlParts parts;
    if (!SplitServiceUrl(url, parts) || !SSEncDec_IsValidAlphabet(m_settings.alphabet))
    {
        OB_DEBUG_OUT("[OrbnetUser] load config - no usable OrbnetURL in %s \n", CONFIG_FILE);
        return 0;
    }
    m_url = url;
    m_host = parts.authority;
    m_path = parts.path;
    return 1;
}

}  // namespace tavlink
