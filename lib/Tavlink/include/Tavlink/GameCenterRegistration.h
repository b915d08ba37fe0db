#pragma once

#include "Orbnet/OrbnetSettings.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

class TavlinkMainThreadQueue;

/// What the registration of a Game Center player with the social service sends.
struct GameCenterRegistrationValues
{
    /// The Game Center alias and player id of the signed-in player.
    std::string alias;
    std::string playerId;
    /// The game id of the social library's server configuration.
    int gameId = 0;
    /// The per-install random id.
    std::string udid;
    /// The key's fixed prefix from the configuration (never logged).
    std::string keyPrefix;
    std::string country;
    std::string deviceToken;
};

/// The registration's path and query: the placeholders filled and percent-encoded, the key the
/// MD5 of keyPrefix followed by udid.
[[nodiscard]] std::string GameCenterRegistrationAddress(const GameCenterRegistrationValues& values);

/// The social login of a registration reply: exactly three words at single spaces, the first two
/// (user name and password) each 1 to 15 letters, digits or "._-@". False, user and password
/// untouched, for any other reply.
[[nodiscard]] bool ReadGameCenterLogin(std::string_view reply, std::string& user,
                                       std::string& password);

/// Fetches one registration address at a time on a worker thread of its own and posts the reply
/// to the main thread, so the main thread never waits for the service. The destructor stops and
/// joins the worker. Main thread.
class GameCenterRegistration
{
public:
    /// The largest reply read, in bytes.
    static constexpr std::size_t MAX_REPLY_BYTES = 1024;

    /// client: the social client's settings (clock, host cache); mainThread is not owned and
    /// must outlive this object.
    GameCenterRegistration(const OrbnetSettings& client, TavlinkMainThreadQueue& mainThread);
    ~GameCenterRegistration();
    GameCenterRegistration(const GameCenterRegistration&) = delete;
    GameCenterRegistration& operator=(const GameCenterRegistration&) = delete;

    /// Starts fetching webHost followed by address; done gets the reply body on the main thread
    /// ("" after a failure or the time-out). False (logged) while a fetch runs or when webHost
    /// is not an "http://" service address.
    [[nodiscard]] bool Start(const std::string& webHost, const std::string& address,
                             std::function<void(const std::string& reply)> done);
    [[nodiscard]] bool IsRunning() const { return m_running.load(); }

private:
    void Fetch(const std::string& url, const std::string& query,
               const std::function<void(const std::string&)>& done);

    OrbnetSettings m_client;
    TavlinkMainThreadQueue& m_mainThread;
    std::thread m_worker;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
};
