// Messages: their wire form and delivery bookkeeping. The header block goes out as 16
// little-endian bytes whatever the host's byte order. A received type id that has no factory
// cannot be read over (the data's length is the class's business), so the reader fails the
// stream and the packet manager drops the whole packet unacknowledged.
#include "Netlink/CMessage.h"

#include "MemberMasks.h"
#include "Netlink/CNetLog.h"
#include "Netlink/COnline.h"
#include "Netlink/LittleEndian.h"
#include "Netlink/NetBitStream.h"

#include <cstring>
#include <memory>

std::int32_t CMessage::m_messageSerial = 0;

namespace
{

std::uint32_t FrameCount()
{
    return GetOnline()->m_frameCount;
}

}  // namespace

CMessage::CMessage(const char* name, bool assignSerial)
    : serial(assignSerial ? m_messageSerial++ : 0),
      senderMemberId(LocalMemberId()),
      creationFrame(FrameCount())
{
    const int id = FindTypeId(name);
    typeId = id >= 0 ? static_cast<std::uint8_t>(id) : UNREGISTERED_TYPE;
    typeName = name != nullptr ? name : "";
}

// ---- Data ----

void CMessage::ResetData()
{
    if (void* data = GetDataPtr())
    {
        std::memset(data, 0, GetDataSize());
    }
}

void CMessage::WriteData(NetBitStream& stream)
{
    if (void* data = GetDataPtr())
    {
        stream.WriteByteArray(data, GetDataSize());
    }
}

void CMessage::ReadData(NetBitStream& stream)
{
    if (void* data = GetDataPtr())
    {
        static_cast<void>(stream.ReadByteArray(data, GetDataSize()));
    }
}

CMessage* CMessage::Duplicate()
{
    NetBitStream stream((GetDataSize() + HEADER_BYTES) * 2 + 64);
    Serialize(stream);
    if (stream.GetErrorFlags() != 0)
    {
        CNetLog::Error("message %s: too large to copy", GetTypeName());
        return nullptr;
    }
    return Unserialize(stream);
}

CMessage* CMessage::Build(int id, bool assignSerial)
{
    const Factory factory = GetFactory(id);
    if (factory == nullptr)
    {
        return nullptr;
    }
    CMessage* message = factory(assignSerial);
    if (message == nullptr)
    {
        return nullptr;
    }
    message->SetProperties();
    message->ResetData();
    if (!message->loopback)
    {
        message->acknowledgedMask |= MemberMask(message->senderMemberId);
    }
    return message;
}

// ---- Wire form ----

int CMessage::Serialize(NetBitStream& stream)
{
    std::uint8_t header[HEADER_BYTES] = {};
    WriteU32Le(header, static_cast<std::uint32_t>(serial));
    WriteU32Le(header + 4, destinationMask);
    WriteU32Le(header + 8, static_cast<std::uint32_t>(senderMemberId));
    header[12] = typeId;
    stream.WriteU32(typeId, 8);
    stream.WriteByteArray(header, HEADER_BYTES);
    WriteData(stream);
    return 0;
}

CMessage* CMessage::Unserialize(NetBitStream& stream)
{
    const auto id = static_cast<int>(stream.ReadU32(8));
    std::unique_ptr<CMessage> message(Build(id, false));
    std::uint8_t header[HEADER_BYTES];
    if (message == nullptr || !stream.ReadByteArray(header, HEADER_BYTES))
    {
        if (message == nullptr)
        {
            CNetLog::Warning("message: type id %d is not registered, packet dropped", id);
            static_cast<void>(stream.ReadByteArray(nullptr, 1));
        }
        return nullptr;
    }
    message->serial = static_cast<std::int32_t>(ReadU32Le(header));
    message->destinationMask = ReadU32Le(header + 4);
    message->senderMemberId = static_cast<std::int32_t>(ReadU32Le(header + 8));
    message->ReadData(stream);
    return stream.GetErrorFlags() == 0 ? message.release() : nullptr;
}

std::uint16_t CMessage::GetHash() const
{
    return CreateHash(senderMemberId, serial);
}

std::uint16_t CMessage::CreateHash(int memberId, std::int32_t serialNumber)
{
    const auto serialPart = static_cast<std::uint32_t>(serialNumber) % 4096u;
    return static_cast<std::uint16_t>((serialPart * 16u + MemberMask(memberId) % 16u) % 65536u);
}

// ---- Destinations and delivery ----

void CMessage::SetDestinationMask(std::uint32_t mask)
{
    destinationMask = destinationMode == DESTINATION_SERVER ? ServerMask() : mask;
    if (localOnly || (IsFromServer() && destinationMode == DESTINATION_SERVER))
    {
        return;
    }
    if (loopback)
    {
        destinationMask |= LocalMask();
    }
    else
    {
        destinationMask &= ~LocalMask();
    }
}

bool CMessage::IsFor(int memberId) const
{
    return (destinationMask & MemberMask(memberId)) != 0;
}

bool CMessage::IsForMe() const
{
    return IsFor(LocalMemberId());
}

bool CMessage::IsFromMe() const
{
    return senderMemberId == LocalMemberId();
}

bool CMessage::IsFromServer() const
{
    return senderMemberId == ServerMemberId();
}

bool CMessage::IsExpired() const
{
    return lifetimeFrames != 0 && creationFrame + lifetimeFrames < FrameCount();
}

bool CMessage::IsLocal() const
{
    return localOnly || (IsFromServer() && destinationMode == DESTINATION_SERVER);
}

void CMessage::AcknowledgeMember(int memberId)
{
    acknowledgedMask |= MemberMask(memberId);
}

bool CMessage::IsAcknowledgedBy(int memberId) const
{
    return (acknowledgedMask & MemberMask(memberId)) != 0;
}

bool CMessage::IsAcknowledged() const
{
    if (IsLocalServer())
    {
        const std::uint32_t due = destinationMask & RoomMask();
        return (acknowledgedMask & due) == due;
    }
    return IsAcknowledgedBy(ServerMemberId());
}

void CMessage::SetSentFlag(int memberId, bool sent)
{
    if (sendPriority == 0)
    {
        sentMask = 0;
    }
    else if (sent)
    {
        sentMask |= MemberMask(memberId);
    }
    else
    {
        sentMask &= ~MemberMask(memberId);
    }
}

bool CMessage::HasBeenSentTo(int memberId) const
{
    std::uint32_t destinations = destinationMask;
    if (!IsLocalServer())
    {
        destinations |= ServerMask();
    }
    return ((sentMask | ~destinations) & MemberMask(memberId)) != 0;
}

bool CMessage::MustForward() const
{
    if (!IsLocalServer() || IsLocal())
    {
        return false;
    }
    return (destinationMask & ~ServerMask()) != 0;
}

bool CMessage::CompareMsgSendPriority(const CMessage* a, const CMessage* b)
{
    return a->sendPriority < b->sendPriority;
}
