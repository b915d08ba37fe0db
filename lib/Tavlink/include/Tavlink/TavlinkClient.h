#pragma once

#include "Orbnet/OrbnetObserver.h"
#include "Orbnet/OrbnetSettings.h"
#include "Orbnet/OrbnetWebComponent.h"

#include <string>

class OrbnetHostCache;

// The social library's client is the game's online client run with the settings below: its
// own folders and host cache, a closing '|' on every GET text, posts timed out like GETs,
// reply fields of at most 1023 characters and host names resolved on threads of their own.

namespace tavlink
{

/// The receiver of the social client's request outcomes.
using OrbnetObserver = ::OrbnetObserver;

/// The longest reply field the social client reads, in characters.
inline constexpr std::size_t MAX_REPLY_FIELD_CHARS = 1023;
/// The largest GET request of the social client, in bytes: room for the longest request text
/// once encoded.
inline constexpr std::size_t MAX_GET_REQUEST_BYTES = 8192;

/// base (clock, alphabet, configuration host, reply limits) with the social library's folders
/// (TavlinkPaths), host cache and client differences. Any thread.
[[nodiscard]] OrbnetSettings ClientSettings(const OrbnetSettings& base);

/// The social client's sockets: the game client's sockets over a host cache of their own.
class CIPhoneSocket
{
public:
    /// Empties the social client's host cache; called once by the social login state.
    static void Startup();
    /// The social client's host cache (separate from the game client's). Any thread.
    [[nodiscard]] static OrbnetHostCache& GetHostCache();
};

/// A social web component: reads the service address, version and game id from the social
/// library's own "oconf.bar" and sends through the game client's request cycle. Used from one
/// thread at a time.
class OrbnetWebComponent : public ::OrbnetWebComponent
{
public:
    /// settings as ClientSettings makes them; reads "oconf.bar" and makes the HTTP client.
    explicit OrbnetWebComponent(const OrbnetSettings& settings);

    /// Reads "QGI", "OrbnetURL", "OBPHPVerNo" and "GameVer" from "oconf.bar" in the resource
    /// folder; 0 (and a log line) when the file is missing or the address unusable.
    int LoadConfig() override;

    /// "GameVer" of "oconf.bar" ("" when missing).
    [[nodiscard]] const std::string& GetGameVersion() const { return m_gameVersion; }

protected:
    std::string m_gameVersion;
};

}  // namespace tavlink
