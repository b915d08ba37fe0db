#pragma once

#include "Orbnet/OrbnetWebComponent.h"

#include <map>
#include <string>

/// A calendar day in local time.
struct GameDate
{
    /// Years since 1900.
    int years = 0;
    /// Day of the year, 0-365.
    int dayOfYear = 0;
};

/// The server-configuration component: asks the configuration endpoint (function 1) for the
/// service's settings, keeps them in a process-wide key/value store, caches them in
/// "serverConfig.sav" in the save folder and falls back to that cache without network. The game
/// id comes only from "oconf.bar" in the configuration folder. Main thread only.
class OrbnetSereverConfig : public OrbnetWebComponent
{
public:
    /// The longest cache line (key, ": ", value, "\r\n"), in bytes.
    static constexpr std::size_t MAX_CACHE_LINE_BYTES = 254;
    /// The longest game version, in characters.
    static constexpr std::size_t MAX_GAME_VERSION_CHARS = 49;

    /// gameVersion may be null (no configuration is requested then).
    OrbnetSereverConfig(const char* gameVersion, const OrbnetSettings& settings);
    ~OrbnetSereverConfig() override;

    /// Reads the game id from "oconf.bar" and aims at the configuration endpoint; 0 (and a log
    /// line) when the file is missing.
    int LoadConfig() override;
    /// Requests the configuration: result -1 and 0 returned when there is no game id or version
    /// (-100 with OnRequestFailure (1, -100) when the version holds a separator); result 1 and
    /// 1 returned when it is already there; result 0 and 1 returned when the request is sent.
    int SendGetServerConfig(int& result);
    /// The base Update, with the cache standing in for a failed or timed-out request 1.
    void Update() override;
    int OnUpdateSuccess(int functionId) override;
    int OnUpdateFailure(int functionId) override;
    /// Writes the cache file; 0 (and a log line) when it cannot be created.
    int SaveServerConfig();
    /// Fills the store from the cache file; 1 when the required keys are then there.
    int loadConfigFromLocal();

    /// The stored value of key, or an empty text; valid until the store changes.
    [[nodiscard]] static const char* GetValue(const char* key);
    [[nodiscard]] static const char* GetPhpVer() { return GetValue("OBPHPVerNo"); }
    [[nodiscard]] static const char* GetOrbnetURL() { return GetValue("OrbnetURL"); }
    [[nodiscard]] static int GetQgi() { return m_webConfig_qgi; }
    [[nodiscard]] static const char* GetGameVersion() { return s_GameVersion.c_str(); }
    [[nodiscard]] static bool IsConfigured() { return m_isConfigured; }
    [[nodiscard]] static bool IsLoadConfig() { return s_isLoadConfig; }
    /// Today in local time.
    static void GetCurTimeDate(GameDate& date);
    /// The date read from the cache file.
    [[nodiscard]] const GameDate& GetCachedDate() const { return m_cachedDate; }

private:
    /// Reads key/value pairs from the reply into the store; configured says whether the
    /// "configured" key sets the flag instead of being stored.
    void ReadPairs(bool configuredIsFlag);
    /// Adds a pair unless the key is there already or the pair could not be cached safely.
    static void Store(const std::string& key, const std::string& value);
    [[nodiscard]] static bool HasRequiredKeys();
    /// Every stored address (a key ending in "URL") is a service URL on the configuration host;
    /// one log line naming the first that is not.
    [[nodiscard]] bool NamesOnlyTheServiceHost() const;

    static std::map<std::string, std::string> s_urlMap;
    static bool s_isLoadConfig;
    static bool m_isConfigured;
    static std::string s_GameVersion;
    static int m_webConfig_qgi;

    GameDate m_cachedDate;
    GameDate m_currentDate;
};
