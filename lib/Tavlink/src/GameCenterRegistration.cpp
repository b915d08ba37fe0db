// The registration's request is built from a template whose values are percent-encoded (an
// alias may hold spaces or '&'), fetched by the social client's HTTP code on a worker thread,
// and its reply is read strictly: it becomes the stored social login, so only the exact
// three-word form with a user name and password the profile file can hold is taken.
#include "Tavlink/GameCenterRegistration.h"

#include "Orbnet/OrbnetClock.h"
#include "Orbnet/OrbnetHttp.h"
#include "Orbnet/OrbnetUrl.h"
#include "Tavlink/TavlinkAddress.h"
#include "Tavlink/TavlinkMainThreadQueue.h"
#include "Tavlink/TavlinkMd5.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <utility>

namespace
{

constexpr char REGISTRATION_TEMPLATE[] =
    "/scripts/gamecenter_adduser.php?username=GCUSERNAME&QGI=QGIGAME&udid=UDIDPHONE&key=KEYGAME"
    "&player_id=GCPLAYERID&country=USERCOUNTRY&lg=USERLG&token=DEVICE_TOKEN";
/// The longest user name or password the profile file holds.
constexpr std::size_t MAX_LOGIN_CHARS = 15;
constexpr auto POLL_PAUSE = std::chrono::milliseconds(2);

bool IsLoginWord(std::string_view word)
{
    if (word.empty() || word.size() > MAX_LOGIN_CHARS)
    {
        return false;
    }
    for (const char c : word)
    {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-' || c == '@';
        if (!allowed)
        {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string GameCenterRegistrationAddress(const GameCenterRegistrationValues& values)
{
    const std::array<TavlinkPlaceholder, 8> placeholders = {{
        {"GCUSERNAME", values.alias},
        {"QGIGAME", std::to_string(values.gameId)},
        {"UDIDPHONE", values.udid},
        {"KEYGAME", md5HexDigest(values.keyPrefix + values.udid)},
        {"GCPLAYERID", values.playerId},
        {"USERCOUNTRY", values.country},
        {"USERLG", "EN"},
        {"DEVICE_TOKEN", values.deviceToken},
    }};
    return TavlinkFillTemplate(REGISTRATION_TEMPLATE, placeholders);
}

bool ReadGameCenterLogin(std::string_view reply, std::string& user, std::string& password)
{
    std::array<std::string_view, 3> words;
    std::size_t count = 0;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t space = reply.find(' ', start);
        if (count == words.size())
        {
            return false;
        }
        words[count++] =
            reply.substr(start, space == std::string_view::npos ? space : space - start);
        if (space == std::string_view::npos)
        {
            break;
        }
        start = space + 1;
    }
    if (count != words.size() || !IsLoginWord(words[0]) || !IsLoginWord(words[1]))
    {
        return false;
    }
    user = words[0];
    password = words[1];
    return true;
}

GameCenterRegistration::GameCenterRegistration(const OrbnetSettings& client,
                                               TavlinkMainThreadQueue& mainThread)
    : m_client(client), m_mainThread(mainThread)
{
    m_client.limits.maxBodyBytes = MAX_REPLY_BYTES;
    m_client.limits.maxChunkBytes = MAX_REPLY_BYTES;
}

GameCenterRegistration::~GameCenterRegistration()
{
    m_stop.store(true);
    if (m_worker.joinable())
    {
        m_worker.join();
    }
}

bool GameCenterRegistration::Start(const std::string& webHost, const std::string& address,
                                   std::function<void(const std::string& reply)> done)
{
    if (m_running.load())
    {
        std::fprintf(stderr, "social portal: a Game Center registration is already running\n");
        return false;
    }
    OrbnetUrlParts parts;
    const std::size_t question = address.find('?');
    if (!SplitServiceUrl(webHost, parts) || question == std::string::npos)
    {
        std::fprintf(stderr, "social portal: no usable service host for the registration\n");
        return false;
    }
    if (m_worker.joinable())
    {
        m_worker.join();
    }
    m_running.store(true);
    m_worker = std::thread([this, url = webHost + address.substr(0, question),
                            query = address.substr(question + 1), done = std::move(done)]
                           { Fetch(url, query, done); });
    return true;
}

void GameCenterRegistration::Fetch(const std::string& url, const std::string& query,
                                   const std::function<void(const std::string&)>& done)
{
    std::string reply;
    OrbnetHttp http(nullptr, m_client);
    if (http.sendByGetWithNoVer(url.c_str(), query.c_str()))
    {
        const std::uint64_t startMs = OrbnetNowMs(m_client.clock);
        while (!m_stop.load() && http.IsInProgress() &&
               OrbnetElapsedMs(startMs, OrbnetNowMs(m_client.clock)) < ORBNET_REQUEST_TIMEOUT_MS)
        {
            http.UpdateRequest();
            std::this_thread::sleep_for(POLL_PAUSE);
        }
        if (!http.IsInProgress() && !http.IsErrorOccurred() && http.GetResponse() != nullptr)
        {
            reply.assign(http.GetResponse(), http.GetResponseLen());
        }
        else
        {
            std::fprintf(stderr, "social portal: the Game Center registration got no reply\n");
        }
        http.Cancel();
    }
    // The reply is queued before the registration says it is over, so whoever sees it over
    // finds the reply already waiting on the main thread.
    m_mainThread.Post([done, reply = std::move(reply)] { done(reply); });
    m_running.store(false);
}
