// The facade's clock and time synchronisation. A client's network time is aligned with the
// server's by twenty request/answer round trips over frame type 1; the base time then moves so
// that, at the last answer, the client's network time equals the server's answer time plus
// half the average round trip.
#include "Netlink/COnline.h"

#include "Netlink/CConnectionManager.h"
#include "Netlink/CMatching.h"
#include "Netlink/CMemberDirectory.h"
#include "Netlink/CMessaging.h"
#include "Netlink/CNetLog.h"
#include "Netlink/CPacketManager.h"
#include "Netlink/CTransportManager.h"
#include "Netlink/NetBitStream.h"

namespace
{

COnline* s_online = nullptr;

}  // namespace

COnline* GetOnline()
{
    if (s_online == nullptr)
    {
        s_online = new COnline();
    }
    return s_online;
}

COnline::~COnline() = default;

// ---- Lifecycle ----

int COnline::Initialize()
{
    if (!m_initialized)
    {
        m_baseTime = static_cast<std::uint64_t>(GetAbsoluteTime());
        CConnectionManager::RegisterPacketType(PACKET_TYPE_TIME_SYNC, PROTOCOL_UNRELIABLE,
                                               &sPacketReceiverCallback);
        m_initialized = true;
    }
    return 0;
}

void COnline::Terminate()
{
    m_initialized = false;
    CConnectionManager::UnregisterPacketType(PACKET_TYPE_TIME_SYNC);
    m_events.Clear();
}

void COnline::Destroy()
{
    if (s_online != nullptr)
    {
        CMatching::Destroy();
        s_online->Terminate();
        delete s_online;
        s_online = nullptr;
    }
}

// ---- Per frame ----

void COnline::ReceivePackets()
{
    m_frameTime = static_cast<std::int32_t>(GetNetworkTime());
    ++m_frameCount;
    if (CMessaging::IsInitialized())
    {
        CMessaging::Get()->ProcessRecvQueue();
    }
    if (CPacketManager::IsInitialized())
    {
        GetPacketManager()->ReceivePackets();
    }
}

void COnline::SendPackets()
{
    if (CPacketManager::IsInitialized())
    {
        static_cast<void>(GetPacketManager()->SendPackets());
    }
    if (CMessaging::IsInitialized())
    {
        CMessaging::Get()->ProcessSendQueue();
    }
}

void COnline::Update(float)
{
    if (!m_initialized)
    {
        return;
    }
    // Only a provider the game chose is updated: none is made here.
    if (CMatching* matching = CMatching::GetIfExists())
    {
        static_cast<void>(matching->Update());
    }
    GetNetLog()->Update();
    if (m_isOnlineGame && !IsServer() && !m_timeSynced &&
        GetNetworkTime() - m_lastSyncSendTime > TIME_SYNC_RESEND_MS)
    {
        SendSyncTime();
    }
}

// ---- Game state ----

bool COnline::IsServer() const
{
    if (!m_isOnlineGame)
    {
        return true;
    }
    CMemberDirectory* directory = CMemberDirectory::Get();
    return directory != nullptr && directory->IsServer();
}

void COnline::ReportDisconnect(tDisconnectCause cause, int code)
{
    if (code != 0 || cause == DISCONNECT_CAUSE_NONE)
    {
        m_events.AddEvent(ONLINE_EVENT_CONNECTION_ERROR, &code, sizeof(code));
    }
    else
    {
        const int data = cause;
        m_events.AddEvent(ONLINE_EVENT_DISCONNECTED, &data, sizeof(data));
    }
}

std::uint32_t COnline::GetNetworkTime() const
{
    return static_cast<std::uint32_t>(GetAbsoluteTime()) -
           static_cast<std::uint32_t>(m_baseTime.load());
}

std::string COnline::GetPlayerName() const
{
    CTransportManager* transports = GetTransportMgr();
    return transports != nullptr ? transports->GetLocalhostname() : std::string();
}

void COnline::SignIn()
{
    m_events.AddEvent(ONLINE_EVENT_SIGNED_IN, nullptr, 0);
}

// ---- Time synchronisation ----

void COnline::SyncTime()
{
    if (IsServer())
    {
        m_timeSynced = true;
        return;
    }
    {
        CNetLock lock(m_syncMutex);
        m_syncSamples.clear();
        m_timeSynced = false;
    }
    // Sending takes the connection lock, which the receiver thread holds before ours.
    SendSyncTime();
}

namespace
{

// Room to spare: the stream writes a byte only with more than a byte free.
constexpr std::uint32_t SYNC_STREAM_BYTES = 64;

int WriteSyncMsg(const COnline::tTimeSyncMsg& message, char* out)
{
    NetBitStream stream(SYNC_STREAM_BYTES);
    stream.WriteU32(static_cast<std::uint32_t>(message.clientSendTime), 32);
    stream.WriteU32(static_cast<std::uint32_t>(message.serverTime), 32);
    stream.WriteU32(static_cast<std::uint32_t>(message.clientRecvTime), 32);
    return stream.GetBuffer(out, COnline::tTimeSyncMsg::WIRE_BYTES);
}

COnline::tTimeSyncMsg ReadSyncMsg(const char* data)
{
    NetBitStream stream(SYNC_STREAM_BYTES);
    static_cast<void>(stream.SetBuffer(data, COnline::tTimeSyncMsg::WIRE_BYTES));
    COnline::tTimeSyncMsg message;
    message.clientSendTime = static_cast<std::int32_t>(stream.ReadU32(32));
    message.serverTime = static_cast<std::int32_t>(stream.ReadU32(32));
    message.clientRecvTime = static_cast<std::int32_t>(stream.ReadU32(32));
    return message;
}

}  // namespace

void COnline::SendSyncTime()
{
    CConnectionManager* connections = GetConnectionMgr();
    CMemberDirectory* directory = CMemberDirectory::Get();
    if (IsServer() || connections == nullptr || directory == nullptr)
    {
        return;
    }
    const std::uint32_t now = GetNetworkTime();
    m_lastSyncSendTime = now;
    tTimeSyncMsg request;
    request.clientSendTime = static_cast<std::int32_t>(now);
    char bytes[tTimeSyncMsg::WIRE_BYTES];
    if (WriteSyncMsg(request, bytes) == tTimeSyncMsg::WIRE_BYTES)
    {
        static_cast<void>(connections->SendTo(PACKET_TYPE_TIME_SYNC, directory->GetServerMemberId(),
                                              bytes, tTimeSyncMsg::WIRE_BYTES));
    }
}

void COnline::sPacketReceiverCallback(int memberId, char* data, int length)
{
    GetOnline()->PacketReceiverCallback(memberId, data, length);
}

void COnline::PacketReceiverCallback(int memberId, const char* data, int length)
{
    CConnectionManager* connections = GetConnectionMgr();
    if (data == nullptr || length != tTimeSyncMsg::WIRE_BYTES || connections == nullptr ||
        !connections->IsConnected(memberId))
    {
        return;
    }
    tTimeSyncMsg message = ReadSyncMsg(data);
    if (IsServer())
    {
        message.serverTime = static_cast<std::int32_t>(GetNetworkTime());
        char bytes[tTimeSyncMsg::WIRE_BYTES];
        if (WriteSyncMsg(message, bytes) == tTimeSyncMsg::WIRE_BYTES)
        {
            static_cast<void>(connections->SendTo(PACKET_TYPE_TIME_SYNC, memberId, bytes, length));
        }
        return;
    }
    CNetLock lock(m_syncMutex);
    if (m_timeSynced)
    {
        return;
    }
    message.clientRecvTime = static_cast<std::int32_t>(GetNetworkTime());
    AddSyncSample(message);
}

void COnline::AddSyncSample(const tTimeSyncMsg& sample)
{
    m_syncSamples.push_back(sample);
    if (m_syncSamples.size() < TIME_SYNC_SAMPLES)
    {
        SendSyncTime();
        return;
    }
    std::uint64_t roundTrips = 0;
    for (const tTimeSyncMsg& answer : m_syncSamples)
    {
        roundTrips += static_cast<std::uint32_t>(answer.clientRecvTime) -
                      static_cast<std::uint32_t>(answer.clientSendTime);
    }
    const std::uint64_t average = roundTrips / m_syncSamples.size();
    const std::uint32_t offset = static_cast<std::uint32_t>(sample.serverTime) -
                                 static_cast<std::uint32_t>(sample.clientRecvTime) +
                                 static_cast<std::uint32_t>(average / 2);
    m_baseTime = m_baseTime.load() - offset;
    m_timeSynced = true;
    m_syncSamples.clear();
}

// ---- Platform ----

int COnlineImpl::Initialize()
{
    return GetOnline()->Initialize();
}

void COnlineImpl::Update(float dtMs)
{
    GetOnline()->Update(dtMs);
}

void COnlineImpl::Terminate()
{
    GetOnline()->Terminate();
}

void COnlineImpl::Destroy()
{
    COnline::Destroy();
}
