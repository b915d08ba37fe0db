// The hub's messages are read on the main thread, from the frame's deliverPending, so every
// callback runs where the game expects it and nothing here needs a lock. A message that does
// not parse, or a match that does not hold this player, is taken as a broken hub: the hub is
// dropped as if it had gone.
#include "platform/HubGameKit.h"

#include "PeerHubWire.h"

#include "base/CNetLog.h"

#include <algorithm>
#include <poll.h>
#include <unistd.h>

namespace platform
{

namespace wire = hubwire;

namespace
{

/// The most hub messages one frame takes; the rest wait for the next frames.
constexpr int MAX_MESSAGES_PER_FRAME = 16;
/// The error codes the service reports: not signed in, the hub lost.
constexpr int ERROR_NOT_AUTHENTICATED = 6;
constexpr int ERROR_COMMUNICATIONS = 3;

}  // namespace

HubGameKit::HubGameKit(std::string hubPath, std::string alias)
    : m_path(std::move(hubPath)), m_alias(std::move(alias))
{
}

HubGameKit::~HubGameKit()
{
    CloseHub();
}

std::string HubGameKit::PlayerId(std::uint32_t peerId)
{
    return "G:" + std::to_string(peerId);
}

void HubGameKit::authenticateLocalPlayer(GameKitCompletion completion)
{
    if (m_socket < 0)
    {
        const std::string alias = m_alias.substr(0, wire::MAX_NAME_BYTES);
        m_socket = wire::Join(m_path, wire::Writer(wire::PLAYER_HELLO).Text(alias),
                              "player \"" + alias + "\"", m_peerId);
    }
    if (m_socket < 0)
    {
        setAuthenticationError(
            GameKitError{ERROR_COMMUNICATIONS, "The game service cannot be reached."});
    }
    else
    {
        setAuthenticationError(std::nullopt);
        setLocalPlayer(PlayerId(m_peerId), m_alias);
    }
    LocalGameKit::authenticateLocalPlayer(std::move(completion));
}

void HubGameKit::presentScreen(GameKitScreen screen, IGameKitDelegate* delegate,
                               const GameKitMatchRequest* request, const GameKitInvite* invite)
{
    LocalGameKit::presentScreen(screen, delegate, request, invite);
    if (screen != GameKitScreen::Matchmaker)
    {
        return;
    }
    if (m_socket < 0 || !isSignedIn())
    {
        (void)failMatchmaker(
            GameKitError{ERROR_NOT_AUTHENTICATED, "The local player is not signed in."});
        return;
    }
    const GameKitMatchRequest asked = request != nullptr ? *request : GameKitMatchRequest();
    const int most =
        std::clamp<int>(asked.maxPlayers, wire::MIN_MATCH_PLAYERS, wire::MAX_MATCH_PLAYERS);
    const int fewest = std::clamp<int>(asked.minPlayers, wire::MIN_MATCH_PLAYERS, most);
    m_looking = wire::Send(m_socket,
                           wire::Writer(wire::FIND_MATCH)
                               .U8(static_cast<std::uint8_t>(fewest))
                               .U8(static_cast<std::uint8_t>(most))
                               .U32(static_cast<std::uint32_t>(asked.playerGroup)),
                           "a match request");
}

void HubGameKit::dismissScreen(GameKitScreen screen)
{
    if (screen == GameKitScreen::Matchmaker && m_looking)
    {
        m_looking = false;
        (void)wire::Send(m_socket, wire::Writer(wire::LEAVE_MATCH), "the end of a search");
    }
    LocalGameKit::dismissScreen(screen);
}

void HubGameKit::deliverPending()
{
    std::uint8_t buffer[wire::MAX_MESSAGE_BYTES];
    for (int taken = 0; m_socket >= 0 && taken < MAX_MESSAGES_PER_FRAME; ++taken)
    {
        pollfd waiting = {m_socket, POLLIN, 0};
        if (poll(&waiting, 1, 0) != 1)
        {
            return;
        }
        const long length = wire::Receive(m_socket, buffer);
        if (length <= 0 || !Dispatch(buffer, static_cast<std::size_t>(length)))
        {
            LoseHub();
        }
    }
}

bool HubGameKit::Dispatch(const std::uint8_t* data, std::size_t length)
{
    if (data[0] == wire::MATCH_FOUND)
    {
        return TakeMatch(data + 1, length - 1);
    }
    wire::Reader reader(data + 1, length - 1);
    const std::uint32_t player = reader.U32();
    if (data[0] != wire::MATCH_LEFT || !reader.Ok() || reader.Left() != 0)
    {
        CNetLog::Error("game service: a malformed message of kind %u from the hub", data[0]);
        return false;
    }
    (void)disconnectPlayer(PlayerId(player));
    return true;
}

bool HubGameKit::TakeMatch(const std::uint8_t* data, std::size_t length)
{
    wire::Reader reader(data, length);
    const std::uint8_t count = reader.U8();
    std::vector<std::string> players;
    bool mine = false;
    for (std::uint8_t i = 0; i < count && reader.Ok() && count <= wire::MAX_MATCH_PLAYERS; ++i)
    {
        const std::uint32_t player = reader.U32();
        mine = mine || player == m_peerId;
        players.push_back(PlayerId(player));
    }
    if (!reader.Ok() || reader.Left() != 0 || count < wire::MIN_MATCH_PLAYERS ||
        count > wire::MAX_MATCH_PLAYERS || !mine)
    {
        CNetLog::Error("game service: the hub's match of %u players is malformed", count);
        return false;
    }
    m_looking = false;
    if (!findMatch(std::move(players), 0))
    {
        // The matchmaker was closed meanwhile: the match is not wanted.
        (void)wire::Send(m_socket, wire::Writer(wire::LEAVE_MATCH), "the end of a match");
    }
    return true;
}

void HubGameKit::LoseHub()
{
    CNetLog::Error("game service: the hub is gone; the player is signed out");
    CloseHub();
    const GameKitError lost{ERROR_COMMUNICATIONS, "The game service was lost."};
    (void)failMatchmaker(lost);
    (void)failMatch(lost);
    signOut();
}

void HubGameKit::CloseHub()
{
    if (m_socket >= 0)
    {
        close(m_socket);
        m_socket = -1;
    }
    m_looking = false;
}

}  // namespace platform
