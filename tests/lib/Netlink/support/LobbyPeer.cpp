// One device of the two-device online lobby tests, run as a process of its own with the real
// library: "netlink_lobby_peer host|guest|gchost|gcguest WEB_PORT FOLDER USER". It plays its side
// of a session through the online lobby provider, or through its Game Center path (the players
// already chosen, USER being the device's Game Center id and "gc-host" the host's), and prints
// one line per step reached ("signed-in", "created", "joined 2", "connected 17", "note 8", …);
// a step that does not come within its time prints "stuck <step>" and ends the program. After
// the last step it waits for its standard input to close.
#include "Netlink/CConnectionManager.h"
#include "Netlink/CMatchingTavlinkLobbyObserver.h"
#include "Netlink/CMessaging.h"
#include "Netlink/CSignIn.h"
#include "support/LobbyDevice.h"
#include "support/TestNote.h"

#include "Orbnet/DataPacket.h"
#include "Orbnet/OrbnetMPLobby.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

namespace
{

constexpr int HOST_NOTE = 7;
constexpr int GUEST_NOTE = 8;
/// Frames between two sends of the host's note, until the guest's answer came.
constexpr int NOTE_RESEND_FRAMES = 40;
constexpr int STEP_MS = 20000;

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

bool Step(LobbyDevice& device, const std::string& name, const std::function<bool()>& done)
{
    if (device.RunUntil(done, STEP_MS))
    {
        return true;
    }
    Say("stuck " + name);
    return false;
}

void SendNote(int value)
{
    auto* note = static_cast<TestNote*>(CMessage::CreateMessage(TestNote::NAME, true));
    if (note != nullptr)
    {
        note->m_data.value = value;
        CMessaging::Get()->SendMsg(note);
    }
}

/// Takes the received notes; true when one of value came.
bool TookNote(int value)
{
    bool seen = false;
    while (CMessage* note = CMessaging::Get()->GetMessageFromQueue(TestNote::NAME))
    {
        note->done = true;
        seen = seen || static_cast<TestNote*>(note)->m_data.value == value;
    }
    return seen;
}

/// Connected to the game server with a member id of its own.
bool InGame(LobbyDevice& device)
{
    CConnectionManager* connections = GetConnectionMgr();
    return CMatchingTavlink::s_IsGameStarting && device.m_provider->GetMemberId() > 0 &&
           connections != nullptr &&
           connections->IsConnected(CMatchingTavlink::GAME_SERVER_MEMBER_ID);
}

bool SawAndForget(LobbyDevice& device, int code)
{
    const bool seen = device.Saw(code);
    if (seen)
    {
        device.Forget();
    }
    return seen;
}

bool SignOut(LobbyDevice& device)
{
    CSignIn::s_SignIn->SignOut();
    const bool out =
        Step(device, "sign-out",
             [&] { return device.Saw(LobbyDevice::SIGNIN_BASE + SIGNIN_EVENT_SIGNED_OUT); });
    return out;
}

bool RunHost(LobbyDevice& device)
{
    CMatchingTavlink* provider = device.m_provider;
    CRoomAttributes attributes;
    attributes.SetAttributeInt(1, 42);
    device.Forget();
    provider->CreateJoinRoom(true, attributes);
    if (!Step(device, "create",
              [&] { return SawAndForget(device, CMatching::MATCHING_EVENT_LOCAL_PLAYER_ADDED); }))
    {
        return false;
    }
    Say("created");
    if (!Step(device, "member join",
              [&] { return SawAndForget(device, CMatching::MATCHING_EVENT_MEMBER_JOINED); }))
    {
        return false;
    }
    Say("member-joined " + std::to_string(provider->GetMemberCount()));
    provider->StartGame();
    if (!Step(device, "connect", [&] { return InGame(device); }))
    {
        return false;
    }
    Say("connected " + std::to_string(provider->GetMemberId()));
    int frames = 0;
    if (!Step(device, "note",
              [&]
              {
                  if (frames++ % NOTE_RESEND_FRAMES == 0)
                  {
                      SendNote(HOST_NOTE);
                  }
                  return TookNote(GUEST_NOTE);
              }))
    {
        return false;
    }
    Say("note " + std::to_string(GUEST_NOTE));
    // The guest is kicked by the id the lobby list gives it once names have been exchanged.
    int guestId = -1;
    if (!Step(device, "guest id",
              [&]
              {
                  for (const tMemberInfo& member :
                       CMatchingTavlink::GetOrbnetMPLobbyObserver()->m_members)
                  {
                      guestId = member.name != CMatchingTavlink::GetSignInUserName()
                                    ? member.memberId
                                    : guestId;
                  }
                  return guestId > CMatchingTavlink::GAME_SERVER_MEMBER_ID;
              }))
    {
        return false;
    }
    Say("guest-id " + std::to_string(guestId));
    Say("kick " + std::to_string(provider->KickMember(guestId)));
    if (!Step(device, "kicked out",
              [&] { return CMatchingTavlink::GetOrbnetMPLobbyObserver()->m_members.size() == 1; }))
    {
        return false;
    }
    // Back in the lobby room once the lobby lists the guest again.
    if (!Step(device, "rejoin",
              [&] { return CMatchingTavlink::GetOrbnetMPLobbyObserver()->m_members.size() == 2; }))
    {
        return false;
    }
    Say("member-rejoined");
    static_cast<void>(provider->LeaveRoom());
    if (!Step(device, "leave", [&] { return !CMatchingTavlink::GetOrbnetMPLobby()->mpIsInRoom(); }))
    {
        return false;
    }
    Say("left");
    return SignOut(device);
}

bool RunGuest(LobbyDevice& device)
{
    CMatchingTavlink* provider = device.m_provider;
    std::uint64_t roomId = 0;
    int frames = 0;
    if (!Step(device, "search",
              [&]
              {
                  if (frames++ % NOTE_RESEND_FRAMES == 0)
                  {
                      provider->SearchRoom(CRoomSearchFilter(), false, 1);
                  }
                  if (!SawAndForget(device, CMatching::MATCHING_EVENT_ROOM_LIST_CHANGED))
                  {
                      return false;
                  }
                  const std::vector<tRoomInfo> rooms = provider->GetRoomList();
                  roomId = rooms.empty() ? 0 : rooms.front().roomId;
                  return !rooms.empty() && rooms.front().attributes.GetAttributeInt(1) == 42;
              }))
    {
        return false;
    }
    device.Forget();
    provider->JoinRoom(roomId);
    if (!Step(device, "join",
              [&] { return SawAndForget(device, CMatching::MATCHING_EVENT_LOCAL_PLAYER_ADDED); }))
    {
        return false;
    }
    Say("joined " + std::to_string(provider->GetMemberCount()));
    if (!Step(device, "connect", [&] { return InGame(device); }))
    {
        return false;
    }
    Say("connected " + std::to_string(provider->GetMemberId()));
    if (!Step(device, "note", [&] { return TookNote(HOST_NOTE); }))
    {
        return false;
    }
    Say("note " + std::to_string(HOST_NOTE));
    SendNote(GUEST_NOTE);
    if (!Step(device, "kick",
              [&]
              {
                  if (TookNote(HOST_NOTE))
                  {
                      SendNote(GUEST_NOTE);
                  }
                  return SawAndForget(device, CMatching::MATCHING_EVENT_KICKED);
              }))
    {
        return false;
    }
    Say("kicked " + std::to_string(CMatchingTavlink::GetOrbnetMPLobbyObserver()->m_members.size()));
    // Back in once the leave the kick sent has been answered.
    if (!Step(device, "leave after kick",
              [&] { return !CMatchingTavlink::GetOrbnetMPLobby()->mpIsInRoom(); }))
    {
        return false;
    }
    provider->JoinRoom(roomId);
    if (!Step(device, "rejoin",
              [&] { return SawAndForget(device, CMatching::MATCHING_EVENT_LOCAL_PLAYER_ADDED); }))
    {
        return false;
    }
    Say("rejoined");
    if (!Step(device, "master",
              [&]
              { return device.Saw(LobbyDevice::TAVLINK_BASE + TAVLINK_INTERNAL_BECAME_MASTER); }))
    {
        return false;
    }
    Say(std::string("master ") + (provider->IsHost() ? "1" : "0"));
    return SignOut(device);
}

/// The Game Center path: signed in without a web login, the host's room made and joined by
/// itself, the game launched once both players are in.
bool RunGameCenter(LobbyDevice& device, bool host)
{
    CMatchingTavlink* provider = device.m_provider;
    if (!Step(device, host ? "create" : "join",
              [&] { return SawAndForget(device, CMatching::MATCHING_EVENT_LOCAL_PLAYER_ADDED); }))
    {
        return false;
    }
    Say(host ? "created" : "joined " + std::to_string(provider->GetMemberCount()));
    if (!Step(device, "connect", [&] { return InGame(device); }))
    {
        return false;
    }
    Say("connected " + std::to_string(provider->GetMemberId()));
    const int own = host ? HOST_NOTE : GUEST_NOTE;
    const int other = host ? GUEST_NOTE : HOST_NOTE;
    int frames = 0;
    if (!Step(device, "note",
              [&]
              {
                  if (frames++ % NOTE_RESEND_FRAMES == 0)
                  {
                      SendNote(own);
                  }
                  return TookNote(other);
              }))
    {
        return false;
    }
    Say("note " + std::to_string(other));
    // The other side, heard from, is in the game: a copy of this device's note sent before it
    // was may have been lost, and the resends stopped with the other's note. One more copy, and
    // time for the other side to take it before this device goes.
    SendNote(own);
    frames = 0;
    static_cast<void>(device.RunUntil([&] { return ++frames > NOTE_RESEND_FRAMES; }));
    return SignOut(device);
}

constexpr const char* GAME_CENTER_HOST = "gc-host";

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        return 2;
    }
    const std::string role = argv[1];
    const auto webPort = static_cast<std::uint16_t>(std::atoi(argv[2]));
    const bool gameCenter = role.rfind("gc", 0) == 0;
    if (gameCenter)
    {
        CMatchingTavlink::GameCenterInfo& match = CMatchingTavlink::s_GameCenterInfo;
        match.isHost = role == "gchost";
        match.userUid = argv[4];
        match.hostUid = GAME_CENTER_HOST;
        match.playerCount = 2;
        match.playerIds = {GAME_CENTER_HOST, "gc-guest"};
    }
    {
        LobbyDevice device(webPort, argv[3], 4,
                           gameCenter ? CMatching::MATCHING_PROVIDER_GAMECENTER
                                      : CMatching::MATCHING_PROVIDER_TAVLINK);
        if (!device.IsReady())
        {
            Say("stuck ready");
            return 1;
        }
        const bool signedIn =
            gameCenter
                ? Step(device, "sign-in",
                       [] { return CSignIn::s_SignIn != nullptr && CSignIn::s_SignIn->m_signedIn; })
                : device.SignIn(argv[4], "secret");
        if (!signedIn)
        {
            Say("stuck sign-in");
            return 1;
        }
        Say("signed-in");
        const bool done = gameCenter       ? RunGameCenter(device, role == "gchost")
                          : role == "host" ? RunHost(device)
                                           : RunGuest(device);
        if (!done)
        {
            return 1;
        }
        Say("signed-out");
        char c = 0;
        while (read(STDIN_FILENO, &c, 1) > 0)
        {
            device.Frame();
        }
    }
    return 0;
}
