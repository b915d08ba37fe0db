// The game server of the game's online rooms in the whole-program runs: it reads the game's
// messages, player records and object records as the devices write them, so that it can pass
// each on to the members it is for, and acts on the ones addressed to it: a member saying that
// its player hosts the game, and a member asking for the room's attributes again.
#include "Game/Multiplayer/PlayerInfo.h"
#include "ObjectRelay.h"
#include "Online/messages/GameMessages.h"
#include "support/GameServer.h"

#include "Netlink/CNetPlayerManager.h"
#include "Netlink/CRoomAttributes.h"

#include <cstring>

namespace
{

void ServeGameMessage(CMessage& message, CRoomAttributes& attributes)
{
    if (std::strcmp(message.GetTypeName(), "CMsgIsHost") == 0)
    {
        static_cast<void>(GetNetPlayerMgr()->MakeMemberHost(message.senderMemberId));
    }
    else if (std::strcmp(message.GetTypeName(), "CMsgAskResendAttributes") == 0)
    {
        attributes.Resend();
    }
}

ObjectRelay* s_objects = nullptr;

void EndGame()
{
    s_objects->Clear();
}

}  // namespace

int main()
{
    // A record carries no length on the wire: read with fewer members than the devices write,
    // a join request runs on into bits that read as further requests.
    PlayerInfo::UseForNetworkPlayers();
    ObjectRelay objects;
    ObjectRelay::Register(&objects);
    s_objects = &objects;
    const int code = RunGameServer({&RegisterGameMessages, &ServeGameMessage, &EndGame});
    ObjectRelay::Register(nullptr);
    return code;
}
