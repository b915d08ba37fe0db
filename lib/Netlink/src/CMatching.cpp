// The matching base: the provider singleton, the life of the layers below it and the events.
// Providers raise internal events from either thread; only ProcessEvents, on the game thread,
// turns them into game events and acts on them.
#include "Netlink/CMatching.h"

#include "Netlink/CConnectionManager.h"
#include "Netlink/CMatchingBluetooth.h"
#include "Netlink/CMatchingLocal.h"
#include "Netlink/CMatchingTavlink.h"
#include "Netlink/CMessaging.h"
#include "Netlink/CNetLog.h"
#include "Netlink/CNetPlayerManager.h"
#include "Netlink/COnline.h"
#include "Netlink/CPacketManager.h"
#include "Netlink/CSignIn.h"

CEventQueue<CMatching::EVENTS, 100u> CMatching::m_eventQueue;
CEventQueue<CMatching::EVENTS_INTERNAL, 100u> CMatching::m_eventQueueInternal;

CMatching::CMatching()
{
    Install(this);
}

CMatching::~CMatching()
{
    if (CMemberDirectory::Get() == this)
    {
        Install(nullptr);
    }
}

// ---- Singleton ----

CMatching* CMatching::Get()
{
    if (s_Matching == nullptr)
    {
        if (s_matchingProvider == MATCHING_PROVIDER_LOCAL)
        {
            s_Matching = new CMatchingLocal();
        }
        else if (s_matchingProvider == MATCHING_PROVIDER_BLUETOOTH)
        {
            s_Matching = new CMatchingBluetooth();
        }
        else if (s_matchingProvider == MATCHING_PROVIDER_TAVLINK ||
                 s_matchingProvider == MATCHING_PROVIDER_GAMECENTER)
        {
            s_Matching = new CMatchingTavlink(s_matchingProvider == MATCHING_PROVIDER_GAMECENTER);
        }
        else
        {
            CNetLog::Error("matching: provider %d is not available", s_matchingProvider);
        }
    }
    return s_Matching;
}

void CMatching::Destroy()
{
    if (s_Matching == nullptr)
    {
        return;
    }
    static_cast<void>(s_Matching->Terminate());
    if (CSignIn* signIn = CSignIn::s_SignIn)
    {
        signIn->Destroy();
    }
    delete s_Matching;
    s_Matching = nullptr;
}

// ---- Lifecycle ----

int CMatching::Initialize(int maxMembers)
{
    if (m_initialized)
    {
        m_eventQueue.AddEvent(MATCHING_EVENT_INITIALIZED, nullptr, 0);
        return 0;
    }
    CPacketManager::RegisterPacketSlot(PACKET_SLOT_MATCHING, &sWritePacketData, &sReadPacketData,
                                       &sProcessAcknowledgedPacket, &sProcessLostPacket);
    m_maxMembers = maxMembers;
    m_roomHidden = false;
    m_eventQueue.Clear();
    m_eventQueueInternal.Clear();
    if (CSignIn* signIn = CSignIn::Get())
    {
        static_cast<void>(signIn->Initialize());
    }
    if (CConnectionManager::Initialize() < 0)
    {
        CNetLog::Error("matching: the connection manager did not start");
    }
    GetRoomAttributes().Clear();
    ResetMemberList(false);
    return 0;
}

int CMatching::Terminate()
{
    if (IsInRoom())
    {
        static_cast<void>(LeaveRoom());
    }
    CPacketManager::UnregisterPacketSlot(PACKET_SLOT_MATCHING);
    m_initialized = false;
    CNetPlayerManager::Terminate();
    CMessaging::Terminate();
    CPacketManager::Terminate();
    CConnectionManager::Terminate();
    if (CSignIn* signIn = CSignIn::s_SignIn)
    {
        signIn->Terminate();
    }
    m_eventQueue.Clear();
    m_eventQueueInternal.Clear();
    GetRoomAttributes().Clear();
    ResetMemberList(false);
    m_eventQueue.AddEvent(MATCHING_EVENT_TERMINATED, nullptr, 0);
    return 0;
}

int CMatching::Update()
{
    ProcessEvents();
    if (m_initialized)
    {
        CMessaging::Get()->Update();
        if (CConnectionManager* connections = GetConnectionMgr())
        {
            static_cast<void>(connections->Update());
        }
        static_cast<void>(GetNetPlayerMgr()->Update(0));
        // The sign-in provider made by Initialize, if it could be made.
        if (CSignIn* signIn = CSignIn::s_SignIn)
        {
            signIn->Update();
        }
        UpdateMemberIdList();
    }
    m_roomMaskDirty = true;
    return 0;
}

// ---- Events ----

namespace
{

/// Raises the game event when the internal one is queued, consuming it.
void Forward(CMatching::EVENTS_INTERNAL from, CMatching::EVENTS to)
{
    if (CMatching::m_eventQueueInternal.ConsumeEvent(from))
    {
        CMatching::m_eventQueue.AddEvent(to, nullptr, 0);
    }
}

/// Takes the oldest such internal event with its member id; false when there is none.
bool TakeMemberEvent(CMatching::EVENTS_INTERNAL code, int& memberId)
{
    memberId = -1;
    if (!CMatching::m_eventQueueInternal.HasEventOccured(code, false))
    {
        return false;
    }
    static_cast<void>(
        CMatching::m_eventQueueInternal.GetEventData(code, &memberId, sizeof(memberId)));
    static_cast<void>(CMatching::m_eventQueueInternal.ConsumeEvent(code));
    return true;
}

}  // namespace

void CMatching::ProcessEvents()
{
    if (m_eventQueueInternal.ConsumeEvent(MATCHING_INTERNAL_INITIALIZED))
    {
        m_initialized = true;
        if (CPacketManager::Initialize() < 0 || CMessaging::Initialize() < 0 ||
            CNetPlayerManager::Initialize(m_maxMembers) < 0)
        {
            CNetLog::Error("matching: a layer of the room did not start");
        }
        m_eventQueue.AddEvent(MATCHING_EVENT_INITIALIZED, nullptr, 0);
    }
    Forward(MATCHING_INTERNAL_INVITATION_RECEIVE_FAILED, MATCHING_EVENT_INVITATION_FAILED);
    Forward(MATCHING_INTERNAL_INVITATION_SEND_FAILED, MATCHING_EVENT_INVITATION_FAILED);
    Forward(MATCHING_INTERNAL_INVITATION_SENT, MATCHING_EVENT_INVITATION_SENT);
    if (!m_initialized)
    {
        return;
    }
    COnline* online = GetOnline();
    if (m_eventQueueInternal.ConsumeEvent(MATCHING_INTERNAL_ROOM_ENTERED))
    {
        static_cast<void>(GetNetPlayerMgr()->AddPlayer(GetMemberId(), 0));
        online->SyncTime();
    }
    Forward(MATCHING_INTERNAL_JOIN_FAILED, MATCHING_EVENT_JOIN_FAILED);
    Forward(MATCHING_INTERNAL_ROOM_FULL, MATCHING_EVENT_ROOM_FULL);
    if (m_eventQueueInternal.ConsumeEvent(MATCHING_INTERNAL_ROOM_LEFT))
    {
        GetNetPlayerMgr()->ResetPlayers();
        if (CConnectionManager* connections = GetConnectionMgr())
        {
            static_cast<void>(connections->DisconnectAll());
        }
        CMessaging::Get()->ResetQueues(true);
        m_eventQueue.AddEvent(MATCHING_EVENT_ROOM_LEFT, nullptr, 0);
    }
    static_cast<void>(m_eventQueueInternal.ConsumeEvent(MATCHING_INTERNAL_PING_ROOMS));
    Forward(MATCHING_INTERNAL_ROOM_LIST_CHANGED, MATCHING_EVENT_ROOM_LIST_CHANGED);
    Forward(MATCHING_INTERNAL_NO_ROOM_FOUND, MATCHING_EVENT_NO_ROOM_FOUND);

    CRoomAttributes& attributes = GetRoomAttributes();
    if (attributes.HasChanged())
    {
        m_eventQueue.AddEvent(MATCHING_EVENT_ROOM_ATTRIBUTES_CHANGED, nullptr, 0);
        CNetPlayerManager* players = GetNetPlayerMgr();
        const int hostMember = players->GetPlayer(players->GetHostPlayerId())->memberId.GetValue();
        if (IsServer() || GetMemberId() == hostMember)
        {
            attributes.Resend();
        }
    }
    CNetPlayerManager* players = GetNetPlayerMgr();
    if (players->m_events.ConsumeEvent(CNetPlayerManager::PLAYER_EVENT_LOCAL_ACTIVATED))
    {
        m_eventQueue.AddEvent(MATCHING_EVENT_LOCAL_PLAYER_ADDED, nullptr, 0);
        online->SyncTime();
    }
    ProcessMemberEvents();
}

void CMatching::ProcessMemberEvents()
{
    int memberId = -1;
    if (TakeMemberEvent(MATCHING_INTERNAL_MEMBER_ADDED, memberId))
    {
        m_eventQueue.AddEvent(MATCHING_EVENT_MEMBER_JOINED, &memberId, sizeof(memberId));
    }
    if (TakeMemberEvent(MATCHING_INTERNAL_SERVER_CHANGED, memberId))
    {
        m_memberList.SetEnabled(IsServer());
        m_eventQueue.AddEvent(MATCHING_EVENT_SERVER_CHANGED, nullptr, 0);
    }
    CConnectionManager* connections = GetConnectionMgr();
    if (TakeMemberEvent(MATCHING_INTERNAL_MEMBER_REMOVED, memberId))
    {
        if (connections != nullptr && connections->IsConnected(memberId))
        {
            static_cast<void>(connections->Disconnect(memberId, false));
        }
        else
        {
            m_eventQueue.AddEvent(MATCHING_EVENT_MEMBER_LEFT, &memberId, sizeof(memberId));
        }
    }
    constexpr int KICKED = CConnectionManager::CONNECTION_EVENT_MEMBER_KICKED;
    if (connections != nullptr && connections->m_events.HasEventOccured(KICKED, false))
    {
        int kicked = -1;
        static_cast<void>(connections->m_events.GetEventData(KICKED, &kicked, sizeof(kicked)));
        static_cast<void>(connections->m_events.ConsumeEvent(KICKED));
        if (kicked == GetMemberId())
        {
            m_eventQueue.AddEvent(MATCHING_EVENT_KICKED, &kicked, sizeof(kicked));
            GetOnline()->ReportDisconnect(COnline::DISCONNECT_CAUSE_KICKED, 0);
        }
        else
        {
            m_eventQueue.AddEvent(MATCHING_EVENT_MEMBER_KICKED, &kicked, sizeof(kicked));
        }
    }
}

// ---- Room operations ----

void CMatching::SearchRoom(CRoomSearchFilter filter, bool flag, unsigned char count)
{
    filter.SetSearchAttributeInt(0, CRoomSearchFilter::OPERATOR_EQUAL, GAME_MAGIC);
    static_cast<void>(SearchRoomInternal(filter, flag, count));
}

void CMatching::JoinRoom(std::uint64_t roomId)
{
    if (CMessaging::IsInitialized())
    {
        CMessaging::Get()->ResetQueues(true);
    }
    if (CNetPlayerManager::IsInitialized())
    {
        GetNetPlayerMgr()->ResetPlayers();
    }
    ResetMemberList(false);
    static_cast<void>(JoinRoomInternal(roomId));
}

void CMatching::CreateJoinRoom(bool visible, CRoomAttributes attributes)
{
    if (CMessaging::IsInitialized())
    {
        CMessaging::Get()->ResetQueues(true);
    }
    if (CNetPlayerManager::IsInitialized())
    {
        GetNetPlayerMgr()->ResetPlayers();
    }
    attributes.SetAttributeInt(0, GAME_MAGIC);
    ResetMemberList(true);
    static_cast<void>(CreateJoinRoomInternal(visible, attributes));
}
