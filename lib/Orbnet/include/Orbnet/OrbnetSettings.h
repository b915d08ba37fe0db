#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class OrbnetClock;
class OrbnetHostCache;

/// The alphabet of the request encoder: 64 distinct characters that need no escaping in a URL
/// query; the service's decoder uses the same order.
inline constexpr char ORBNET_DEFAULT_ALPHABET[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
/// The path of the server-configuration endpoint on the configuration host.
inline constexpr char ORBNET_CONFIG_PATH[] = "/ope/ServerConfig.php";
/// The TCP port of the web service when its address names none.
inline constexpr std::uint16_t ORBNET_DEFAULT_PORT = 80;
/// Time without a complete reply after which a GET request is given up, in milliseconds.
inline constexpr std::uint32_t ORBNET_REQUEST_TIMEOUT_MS = 18000;

/// Bounds on what one HTTP reply may make the client hold.
struct OrbnetReplyLimits
{
    /// The reply body after decoding, in bytes.
    std::size_t maxBodyBytes = 1024 * 1024;
    /// One chunk of a chunked body, in bytes.
    std::size_t maxChunkBytes = 1024 * 1024;
    /// The status line and header fields together, in bytes.
    std::size_t maxHeaderBytes = 16 * 1024;
    /// One chunk-size or trailer line, in bytes.
    std::size_t maxLineBytes = 1024;
};

/// Where the online client finds its service and its files. An empty configuration host keeps
/// the client offline: nothing is resolved or connected.
struct OrbnetSettings
{
    /// The encoder's 64-character alphabet.
    std::string alphabet = ORBNET_DEFAULT_ALPHABET;
    /// Host of the server-configuration endpoint and its TCP port.
    std::string configHost;
    std::uint16_t configPort = ORBNET_DEFAULT_PORT;
    /// Folder of the cache file (the player's save folder) and of "oconf.bar" (the game's
    /// data folder); never the working directory, so an empty folder finds no file.
    std::string saveFolder;
    std::string configFolder;
    OrbnetReplyLimits limits;
    /// Not owned; must outlive every component given these settings. Null: the monotonic clock.
    const OrbnetClock* clock = nullptr;

    // ---- Variants of the client (the game's client keeps the defaults) ----

    /// The largest GET request (request line, Host field, empty line), in bytes.
    std::size_t maxGetRequestBytes = 1024;
    /// A request text sent by GET that does not end with '|' gets one appended.
    bool closeRequestWithBar = false;
    /// Posted requests time out like GET requests.
    bool timeOutPosts = false;
    /// The longest reply field, in characters; a reply with a longer one fails with code 40.
    /// 0: no limit beyond the reply's own.
    std::size_t maxReplyFieldChars = 0;
    /// The cache of resolved hosts (not owned, must outlive the sockets); null: the process-wide
    /// one.
    OrbnetHostCache* hostCache = nullptr;
    /// Host names are resolved on a thread of their own, so no step waits for the resolver.
    bool resolveOnThread = false;
};
