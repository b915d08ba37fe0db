// The players of a room. The server allocates slots and elects the host; each device moves
// its own records to active; records replicate in packet slot 2 (CNetPlayerManager_packets).
// Player id lists are computed on demand from the records, so they are never stale.
#include "Netlink/CNetPlayerManager.h"

#include "MemberMasks.h"
#include "Netlink/CMemberDirectory.h"
#include "Netlink/CNetLog.h"
#include "Netlink/COnline.h"
#include "Netlink/CPacketManager.h"

namespace
{

CNetPlayerManager* s_playerManager = nullptr;

/// Characters a record's name can hold.
constexpr std::size_t NAME_CAPACITY = 31;
/// FirstActivePlayer: any member.
constexpr int ANY_MEMBER = -2;

bool DeviceInRoom()
{
    CMemberDirectory* directory = CMemberDirectory::Get();
    return directory != nullptr && directory->IsInRoom();
}

}  // namespace

CNetPlayerManager::Factory CNetPlayerManager::CreateNetPlayerInfo = &CNetPlayerInfo::Create;
CNetPlayerManager::Deleter CNetPlayerManager::DeleteNetPlayerInfo = &CNetPlayerInfo::Delete;

CNetPlayerManager* GetNetPlayerMgr()
{
    return s_playerManager;
}

// ---- Lifetime ----

int CNetPlayerManager::Initialize(int maxPlayers)
{
    if (s_playerManager == nullptr)
    {
        s_playerManager = new CNetPlayerManager(maxPlayers);
        if (s_playerManager == nullptr)
        {
            CNetLog::Error("player manager: no memory");
            return -1;
        }
    }
    return 0;
}

void CNetPlayerManager::Terminate()
{
    delete s_playerManager;
    s_playerManager = nullptr;
}

bool CNetPlayerManager::IsInitialized()
{
    return s_playerManager != nullptr && s_playerManager->m_initialized;
}

void CNetPlayerManager::RegisterPlayerInfoFunctions(Factory factory, Deleter deleter)
{
    if (factory != nullptr && deleter != nullptr)
    {
        CreateNetPlayerInfo = factory;
        DeleteNetPlayerInfo = deleter;
    }
}

CNetPlayerManager::CNetPlayerManager(int maxPlayers) : m_maxPlayers(maxPlayers < 0 ? 0 : maxPlayers)
{
    InitPlayers();
    CPacketManager::RegisterPacketSlot(PACKET_SLOT_NET_PLAYERS, &sWritePacketData, &sReadPacketData,
                                       &sProcessAcknowledgedPacket, &sProcessLostPacket);
    m_initialized = true;
}

CNetPlayerManager::~CNetPlayerManager()
{
    ClearPlayers();
    CPacketManager::UnregisterPacketSlot(PACKET_SLOT_NET_PLAYERS);
}

void CNetPlayerManager::InitPlayers()
{
    m_standby = CreateNetPlayerInfo();
    static_cast<void>(m_standby->playerId.SetValue(STANDBY_PLAYER_ID));
    m_standby->Reset();
    for (int id = 0; id < m_maxPlayers; ++id)
    {
        CNetPlayerInfo* record = CreateNetPlayerInfo();
        static_cast<void>(record->playerId.SetValue(id));
        record->Reset();
        record->SetEnabled(false);
        m_players.push_back(record);
    }
}

void CNetPlayerManager::ClearPlayers()
{
    for (CNetPlayerInfo* record : m_players)
    {
        DeleteNetPlayerInfo(record);
    }
    for (CNetPlayerInfo* request : m_joinRequests)
    {
        DeleteNetPlayerInfo(request);
    }
    m_players.clear();
    m_joinRequests.clear();
    if (m_standby != nullptr)
    {
        DeleteNetPlayerInfo(m_standby);
        m_standby = nullptr;
    }
}

void CNetPlayerManager::ResetPlayers()
{
    ClearPlayers();
    InitPlayers();
    m_lastHost = -1;
}

// ---- Players ----

int CNetPlayerManager::AddPlayer(int memberId, int localIndex)
{
    if (GetPlayerCount() >= m_maxPlayers)
    {
        return ADD_FULL;
    }
    if (!DeviceInRoom() || memberId < 0 || localIndex < 0)
    {
        return ADD_INVALID;
    }
    CNetPlayerInfo* existing = GetPlayerByMemberId(memberId, localIndex, true);
    if (existing != m_standby && existing->state.GetValue() != NETPLAYER_STATE_FREE)
    {
        return ADD_PRESENT;
    }
    if (!IsLocalServer())
    {
        for (CNetPlayerInfo* request : m_joinRequests)
        {
            if (request->localIndex.GetValue() == localIndex)
            {
                return 0;
            }
        }
        CNetPlayerInfo* request = CreateNetPlayerInfo();
        FillRecord(*request, -1 - localIndex, memberId, localIndex);
        m_joinRequests.push_back(request);
        return 0;
    }
    for (CNetPlayerInfo* record : m_players)
    {
        if (record->state.GetValue() != NETPLAYER_STATE_FREE)
        {
            continue;
        }
        const int slot = record->playerId.GetValue();
        if (m_managerInfo.hostPlayerId.GetValue() < 0)
        {
            static_cast<void>(m_managerInfo.hostPlayerId.SetValue(slot));
        }
        static_cast<void>(record->state.SetValue(
            memberId == ServerMemberId() ? NETPLAYER_STATE_TAKEN : NETPLAYER_STATE_ADDED));
        FillRecord(*record, slot, memberId, localIndex);
        return 0;
    }
    return ADD_FULL;
}

void CNetPlayerManager::FillRecord(CNetPlayerInfo& record, int slotPlayerId, int memberId,
                                   int localIndex)
{
    CMemberDirectory* directory = CMemberDirectory::Get();
    const std::string base = directory != nullptr ? directory->GetMemberName(memberId) : "";
    static_cast<void>(record.name.SetValue(GetPlayerName(base, memberId)));
    static_cast<void>(record.playerId.SetValue(slotPlayerId));
    static_cast<void>(record.memberId.SetValue(memberId));
    static_cast<void>(record.localIndex.SetValue(localIndex));
    record.SetEnabled(true);
}

std::string CNetPlayerManager::GetPlayerName(const std::string& name, int memberId)
{
    int sameName = 0;
    for (const int id : GetPlayerIdList())
    {
        sameName += GetPlayer(id)->name.GetValue().compare(0, name.size(), name) == 0 ? 1 : 0;
    }
    if (sameName == 0)
    {
        return name.substr(0, NAME_CAPACITY);
    }
    const std::string suffix = " (" + std::to_string(memberId) + ")";
    return name.substr(0, NAME_CAPACITY - suffix.size()) + suffix;
}

CNetPlayerInfo* CNetPlayerManager::GetPlayer(int playerId, bool includeInactive)
{
    if (playerId < 0 || playerId >= static_cast<int>(m_players.size()))
    {
        return m_standby;
    }
    CNetPlayerInfo* record = m_players[static_cast<std::size_t>(playerId)];
    return includeInactive || record->IsActive() ? record : m_standby;
}

CNetPlayerInfo* CNetPlayerManager::GetPlayerByMemberId(int memberId, int localIndex,
                                                       bool includeInactive)
{
    for (CNetPlayerInfo* record : m_players)
    {
        if (record->memberId.GetValue() == memberId &&
            record->localIndex.GetValue() == localIndex && (includeInactive || record->IsActive()))
        {
            return record;
        }
    }
    return m_standby;
}

bool CNetPlayerManager::MakeMemberHost(int memberId)
{
    CNetPlayerInfo* player = GetPlayerByMemberId(memberId, 0);
    const int id = player->IsActive() ? player->playerId.GetValue() : -1;
    return id >= 0 && id != GetHostPlayerId() && SetHostPlayerId(id);
}

CNetPlayerInfo* CNetPlayerManager::GetLocalPlayer(int localIndex)
{
    return GetPlayerByMemberId(LocalMemberId(), localIndex, false);
}

std::vector<int> CNetPlayerManager::GetPlayerIdListByMemberId(int memberId)
{
    std::vector<int> ids;
    for (CNetPlayerInfo* record : m_players)
    {
        if (record->IsActive() &&
            (memberId == ANY_MEMBER || record->memberId.GetValue() == memberId))
        {
            ids.push_back(record->playerId.GetValue());
        }
    }
    return ids;
}

std::vector<int> CNetPlayerManager::GetPlayerIdList()
{
    return GetPlayerIdListByMemberId(ANY_MEMBER);
}

std::vector<int> CNetPlayerManager::GetLocalPlayerIdList()
{
    return GetPlayerIdListByMemberId(LocalMemberId());
}

int CNetPlayerManager::GetPlayerCount()
{
    return static_cast<int>(GetPlayerIdList().size());
}

int CNetPlayerManager::FirstActivePlayer(int memberId)
{
    const std::vector<int> ids = GetPlayerIdListByMemberId(memberId);
    return ids.empty() ? -1 : ids.front();
}

// ---- Per frame ----

int CNetPlayerManager::Update(int)
{
    if (!m_initialized)
    {
        return -1;
    }
    for (CNetPlayerInfo* record : m_players)
    {
        record->Update();
    }
    ProcessEvents();
    if (IsLocalServer() && DeviceInRoom())
    {
        CheckRoom();
    }
    const int host = m_managerInfo.hostPlayerId.GetValue();
    if (m_lastHost != -1 && m_lastHost != host)
    {
        m_events.AddEvent(PLAYER_EVENT_HOST_CHANGED, &host, sizeof(host));
    }
    m_lastHost = host;
    if (!m_joinRequests.empty())
    {
        CNetPlayerInfo* request = m_joinRequests.front();
        if (GetPlayerByMemberId(request->memberId.GetValue(), request->localIndex.GetValue())
                ->IsActive())
        {
            DeleteNetPlayerInfo(request);
            m_joinRequests.erase(m_joinRequests.begin());
        }
    }
    m_managerInfo.SetEnabled(GetOnline()->IsServer());
    return 0;
}

void CNetPlayerManager::ProcessEvents()
{
    int id = 0;
    while (m_internalEvents.GetEventData(PLAYER_INTERNAL_EVENT_ACTIVATED, &id, sizeof(id)) ==
           sizeof(id))
    {
        static_cast<void>(m_internalEvents.ConsumeEvent(PLAYER_INTERNAL_EVENT_ACTIVATED));
        m_events.AddEvent(PLAYER_EVENT_ACTIVATED, &id, sizeof(id));
        if (GetPlayer(id)->IsLocal())
        {
            m_events.AddEvent(PLAYER_EVENT_LOCAL_ACTIVATED, &id, sizeof(id));
        }
    }
}

void CNetPlayerManager::CheckRoom()
{
    CMemberDirectory* directory = CMemberDirectory::Get();
    for (CNetPlayerInfo* record : m_players)
    {
        if (record->memberId.GetValue() > 0 && !directory->IsInRoom(record->memberId.GetValue()))
        {
            record->Remove();
        }
    }
    const int host = m_managerInfo.hostPlayerId.GetValue();
    if (host < 0 || host >= static_cast<int>(m_players.size()) ||
        m_players[static_cast<std::size_t>(host)]->IsActive())
    {
        return;
    }
    int next = FirstActivePlayer(m_players[static_cast<std::size_t>(host)]->memberId.GetValue());
    if (next < 0)
    {
        next = FirstActivePlayer(ServerMemberId());
    }
    if (next < 0)
    {
        next = FirstActivePlayer(ANY_MEMBER);
    }
    // A room that no player is left in has no host: the first player of the next game hosts.
    static_cast<void>(m_managerInfo.hostPlayerId.SetValue(next));
}
