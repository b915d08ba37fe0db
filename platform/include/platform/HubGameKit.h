#pragma once

#include "platform/LocalGameKit.h"

#include <cstdint>
#include <string>

namespace platform
{

/// The desktop's game service between processes: the local player signs in as a player of the
/// peer hub (see PeerHub), whose id names it ("G:" and the hub's peer id), and the matchmaker
/// looks for a match among the hub's players of the same player group; the hub's match and
/// the departures from it reach the matchmaker's and the match's delegates. Screens, friends
/// and reports stay in the process as in LocalGameKit. Main thread only; the callbacks run from
/// deliverPending.
class HubGameKit : public LocalGameKit
{
public:
    /// The service of the hub listening at hubPath; the player signs in as alias.
    HubGameKit(std::string hubPath, std::string alias);
    ~HubGameKit() override;
    HubGameKit(const HubGameKit&) = delete;
    HubGameKit& operator=(const HubGameKit&) = delete;

    /// The player id of the hub's peer id.
    [[nodiscard]] static std::string PlayerId(std::uint32_t peerId);

    /// The hub's matchmaker finds its other players.
    [[nodiscard]] bool findsPlayers() const override { return true; }
    /// Joins the hub; a hub that cannot be reached fails the sign-in.
    void authenticateLocalPlayer(GameKitCompletion completion) override;
    /// The matchmaker also asks the hub for a match (request null: the default request); it
    /// fails at once when the player is not signed in to the hub.
    void presentScreen(GameKitScreen screen, IGameKitDelegate* delegate,
                       const GameKitMatchRequest* request, const GameKitInvite* invite) override;
    /// Closing a matchmaker that found nothing stops the hub's search.
    void dismissScreen(GameKitScreen screen) override;
    /// Takes the hub's messages: a match found, a player gone. When the hub is lost, the
    /// matchmaker and the match fail and the player is signed out.
    void deliverPending() override;

private:
    /// Acts on one message of the hub; false when it is malformed.
    bool Dispatch(const std::uint8_t* data, std::size_t length);
    bool TakeMatch(const std::uint8_t* data, std::size_t length);
    void LoseHub();
    void CloseHub();

    std::string m_path;
    std::string m_alias;
    int m_socket = -1;
    std::uint32_t m_peerId = 0;
    /// The hub looks for a match for this player.
    bool m_looking = false;
};

}  // namespace platform
