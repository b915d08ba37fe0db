// The game server of the game's online rooms in the whole-program runs: it reads the game's
// messages and player records as the devices write them, so that it can pass each message on
// to the members it is for, and acts on the one addressed to it, a member saying that its
// player hosts the game.
#include "Game/Multiplayer/PlayerInfo.h"
#include "Online/messages/GameMessages.h"
#include "support/GameServer.h"

#include "Netlink/CNetPlayerManager.h"

#include <cstring>

namespace
{

void ServeGameMessage(CMessage& message)
{
    if (std::strcmp(message.GetTypeName(), "CMsgIsHost") == 0)
    {
        static_cast<void>(GetNetPlayerMgr()->MakeMemberHost(message.senderMemberId));
    }
}

}  // namespace

int main()
{
    // A record carries no length on the wire: read with fewer members than the devices write,
    // a join request runs on into bits that read as further requests.
    PlayerInfo::UseForNetworkPlayers();
    return RunGameServer({&RegisterGameMessages, &ServeGameMessage});
}
