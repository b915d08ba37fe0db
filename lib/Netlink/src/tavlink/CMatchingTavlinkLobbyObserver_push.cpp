// Messages the lobby server pushes: members joining, leaving, kicked, rejoining, parameters,
// the game launch and the game server's address. The member list never grows beyond
// MAX_MEMBERS, whichever push tries; the game server is taken only as a dotted IPv4 address, so
// a push never makes the game thread wait on a name lookup.
#include "LobbyPacketText.h"
#include "Netlink/CConnectionManager.h"
#include "Netlink/CMatchingTavlink.h"
#include "Netlink/CMatchingTavlinkLobbyObserver.h"
#include "Netlink/CNetLog.h"
#include "Netlink/CNetworkId.h"
#include "Netlink/CSignIn.h"

#include "Orbnet/DataPacket.h"
#include "Orbnet/OrbnetLogin.h"
#include "Orbnet/OrbnetMPLobby.h"
#include "transports/CSocket.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

namespace
{
enum : int
{
    PUSH_JOIN_UNLAUNCHED = 17,
    PUSH_JOIN_LAUNCHED = 18,
    PUSH_LEAVE = 21,
    PUSH_KICK = 32,
    PUSH_USER_PARAMETER = 38,
    PUSH_GAME_LAUNCH = 44,
    PUSH_REJOIN = 47,
    PUSH_GAME_SERVER = 50,
    PUSH_LOBBY_MESSAGE = 80,
};

/// "a.b.c.d:port" of an address in network order and a port in host order.
std::string AddressText(std::uint32_t ip, std::uint16_t port)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&ip);
    char text[sizeof "255.255.255.255:65535"];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", bytes[0], bytes[1], bytes[2], bytes[3],
                  static_cast<unsigned>(port));
    return text;
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](unsigned char x, unsigned char y)
                                              { return std::tolower(x) == std::tolower(y); });
}
}  // namespace

void CMatchingTavlinkLobbyObserver::OnMPProcessPushMessages(DataPacket* packet, int type)
{
    if (packet == nullptr)
    {
        return;
    }
    switch (type)
    {
        case PUSH_JOIN_UNLAUNCHED:
            OnMPProcessPushJoinLobbyUnlaunched(packet);
            break;
        case PUSH_JOIN_LAUNCHED:
            OnMPProcessPushJoinLobbyLaunched(packet);
            break;
        case PUSH_LEAVE:
            OnMPProcessPushLeaveLobby(packet);
            break;
        case PUSH_KICK:
            OnMPProcessPushKickOutPlayer(packet);
            break;
        case PUSH_USER_PARAMETER:
            OnMPProcessPushSetUserParameter(packet);
            break;
        case PUSH_GAME_LAUNCH:
            if (m_inRoom)
            {
                CMatchingTavlink::s_eventQueueTavlinkInternal.AddEvent(TAVLINK_INTERNAL_GAME_LAUNCH,
                                                                       nullptr, 0);
            }
            break;
        case PUSH_REJOIN:
            OnMPProcessPushRejoinGame(packet);
            break;
        case PUSH_GAME_SERVER:
            OnMPProcessPushGameserverAddr(packet);
            break;
        case PUSH_LOBBY_MESSAGE:
            if (CSignIn::s_SignIn != nullptr)
            {
                CSignIn::s_SignIn->m_events.AddEvent(SIGNIN_EVENT_LOBBY_MESSAGE, nullptr, 0);
            }
            break;
        default:
            break;
    }
}

void CMatchingTavlinkLobbyObserver::OnMPProcessPushJoinLobbyUnlaunched(DataPacket* packet)
{
    JoinPush(packet, false);
}

void CMatchingTavlinkLobbyObserver::OnMPProcessPushJoinLobbyLaunched(DataPacket* packet)
{
    JoinPush(packet, true);
}

void CMatchingTavlinkLobbyObserver::JoinPush(DataPacket* packet, bool launched)
{
    if (m_members.size() >= MAX_MEMBERS)
    {
        return;
    }
    tMemberInfo member;
    bool ok = true;
    member.name = CutMemberName(ReadLobbyText(*packet, ok));
    if (!ok || member.name.empty() || !ReadMemberFields(*packet, member))
    {
        CNetLog::Warning("online lobby: join push without a whole member refused");
        return;
    }
    member.present = true;
    member.memberId = launched ? -1 : static_cast<int>(m_members.size());
    m_members.push_back(std::move(member));
    CMatching::m_eventQueue.AddEvent(CMatching::MATCHING_EVENT_MEMBER_JOINED, nullptr, 0);
}

void CMatchingTavlinkLobbyObserver::OnMPProcessPushLeaveLobby(DataPacket* packet)
{
    bool ok = true;
    const std::string master = ReadLobbyText(*packet, ok);
    OrbnetMPLobby* lobby = CMatchingTavlink::GetOrbnetMPLobbyIfExists();
    if (lobby != nullptr && !lobby->mpIsMaster() && !master.empty() &&
        SameIgnoringCase(master, OwnName()))
    {
        lobby->mpSetMaster(true);
        CMatchingTavlink::s_eventQueueTavlinkInternal.AddEvent(TAVLINK_INTERNAL_BECAME_MASTER,
                                                               nullptr, 0);
    }
    const std::string leaver = ReadLobbyText(*packet, ok);
    const int index = leaver.empty() ? -1 : FindMember(CutMemberName(leaver));
    if (index >= 0)
    {
        RemoveMember(index);
    }
}

void CMatchingTavlinkLobbyObserver::OnMPProcessPushKickOutPlayer(DataPacket* packet)
{
    bool ok = true;
    static_cast<void>(ReadLobbyText(*packet, ok));
    const std::string kicked = ReadLobbyText(*packet, ok);
    if (kicked.empty())
    {
        return;
    }
    // On the Game Center path there is no login name: such a push is taken as naming another
    // member.
    const std::string own = CMatchingTavlink::GetOrbnetLogin()->GetUserName();
    if (!own.empty() && kicked == own)
    {
        if (OrbnetMPLobby* lobby = CMatchingTavlink::GetOrbnetMPLobbyIfExists())
        {
            lobby->mpSendLeaveLobby();
        }
        m_members.clear();
        CMatching::m_eventQueue.AddEvent(CMatching::MATCHING_EVENT_KICKED, nullptr, 0);
        return;
    }
    const int index = FindMember(CutMemberName(kicked));
    if (index >= 0)
    {
        CMatching::m_eventQueue.AddEvent(CMatching::MATCHING_EVENT_MEMBER_KICKED, nullptr, 0);
        RemoveMember(index);
    }
}

void CMatchingTavlinkLobbyObserver::OnMPProcessPushSetUserParameter(DataPacket* packet)
{
    bool ok = true;
    const std::string name = ReadLobbyText(*packet, ok);
    static_cast<void>(ReadLobbyText(*packet, ok));
    const int index = name.empty() ? -1 : FindMember(CutMemberName(name));
    if (index < 0 || !ok)
    {
        return;
    }
    std::unique_ptr<char[]> blob;
    std::int16_t length = 0;
    if (packet->getBlob(blob, length))
    {
        // Taken as text: up to its first zero byte.
        tMemberInfo& member = m_members[static_cast<std::size_t>(index)];
        member.playerParam = blob.get();
        member.playerParamLength = static_cast<int>(member.playerParam.size());
    }
}

void CMatchingTavlinkLobbyObserver::OnMPProcessPushRejoinGame(DataPacket* packet)
{
    bool ok = true;
    const std::string name = CutMemberName(ReadLobbyText(*packet, ok));
    if (!ok || name.empty())
    {
        return;
    }
    const int index = FindMember(name);
    if (index >= 0)
    {
        tMemberInfo& member = m_members[static_cast<std::size_t>(index)];
        if (ReadMemberFields(*packet, member))
        {
            member.present = true;
        }
        return;
    }
    // An unknown name is a new member only while the list has room.
    if (m_members.size() >= MAX_MEMBERS)
    {
        CNetLog::Warning("online lobby: rejoin of an unknown member refused, the room is full");
        return;
    }
    tMemberInfo member;
    member.name = name;
    if (!ReadMemberFields(*packet, member))
    {
        return;
    }
    member.present = true;
    m_members.push_back(std::move(member));
    if (CMatchingTavlink* provider = CMatchingTavlink::GetIfTavlink())
    {
        provider->SyncMemberId();
    }
}

void CMatchingTavlinkLobbyObserver::OnMPProcessPushGameserverAddr(DataPacket* packet)
{
    if (CMatchingTavlink::s_IsGameStarting)
    {
        return;  // The game server is named once per game.
    }
    _tDedicatedServerInfo info = GetDedicatedServer();
    if (!ParseDedicatedServerInfo(info, *packet))
    {
        CNetLog::Warning("online lobby: game-server push without a usable address refused");
        return;
    }
    CMatchingTavlink::s_IsGameStarting = true;
    if (CMatchingTavlink* provider = CMatchingTavlink::GetIfTavlink())
    {
        // From here the game server keeps the room's member list.
        provider->m_memberList.SetEnabled(false);
        provider->SetGameServerAddress(AddressText(info.ip, info.port));
    }
    CNetworkId server = CNetworkId::Make(TRANSPORT_TCP, info.ip, info.port);
    server.CopyPart(CNetworkId::Make(TRANSPORT_UDP, info.ip, info.port2), TRANSPORT_UDP);
    CConnectionManager* connections = GetConnectionMgr();
    if (connections == nullptr ||
        connections->Connect(CMatchingTavlink::GAME_SERVER_MEMBER_ID, server) < 0)
    {
        CNetLog::Error("online lobby: no connection to the game server could be started");
    }
    if (CMatchingTavlink* provider = CMatchingTavlink::GetIfTavlink())
    {
        provider->SetGCState(8);
    }
}

_tDedicatedServerInfo& GetDedicatedServer()
{
    static _tDedicatedServerInfo s_server;
    return s_server;
}

bool ParseDedicatedServerInfo(_tDedicatedServerInfo& info, DataPacket& packet)
{
    bool ok = true;
    const std::string host = ReadLobbyText(packet, ok);
    std::uint32_t address = 0;
    if (!ok || host.empty() || !ParseIpv4Address(host.c_str(), address))
    {
        return false;
    }
    std::int16_t port = 0;
    std::int16_t port2 = 0;
    std::int32_t trailing = 0;
    if (!packet.getShort(port) || !packet.getShort(port2) || !packet.getInt(trailing))
    {
        return false;
    }
    info.ip = address;
    info.port = static_cast<std::uint16_t>(port);
    info.port2 = static_cast<std::uint16_t>(port2);
    info.trailing = trailing;
    return true;
}
