#pragma once

#include "Orbnet/OrbnetSereverConfig.h"
#include "Tavlink/TavlinkClient.h"

#include <string>

namespace tavlink
{

/// The social library's server configuration: the game id and version from its "oconf.bar",
/// and the configuration request (function 1) to the settings' configuration host, whose reply
/// fills the class-wide texts and the cache "serverConfig.sav" in the save folder. The texts
/// are the social library's own, apart from the game client's. Main thread only.
class OrbnetSereverConfig : public OrbnetWebComponent
{
public:
    /// settings as ClientSettings makes them.
    explicit OrbnetSereverConfig(const OrbnetSettings& settings);

    /// Sends the configuration request with the game version; 1 when sent, 0 when refused
    /// (OnRequestFailure (1, -100) when the version cannot be sent).
    int SendGetServerConfig();
    /// Copies the reply's pairs; a reply without "type", "OrbnetURL", "OBPHPVerNo",
    /// "ChatServer", "ChatDomain" or "ChatRoomDomain" fails with code 40, else the cache is
    /// written and the rest reported as the success.
    int OnUpdateSuccess(int functionId) override;
    /// Writes the cache file; 0 (and a log line) when it cannot be written.
    int SaveServerConfig();

    static std::string m_webURLType;
    static std::string m_webConfig_OrbnetURL;
    static std::string m_webConfig_PhpVer;
    static std::string m_webConfig_OrbnetDWURL;
    static std::string m_webConfig_ChatServer;
    static std::string m_webConfig_ChatDomain;
    static std::string m_webConfig_ChatRoomDomain;
    static int m_webConfig_qgi;
    static bool s_isLoadConfig;

private:
    GameDate m_currentDate;
};

}  // namespace tavlink
