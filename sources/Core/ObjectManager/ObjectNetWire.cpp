#include "Core/ObjectManager/ObjectNetWire.h"

#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Objects/Characters/Character_NetStruct.h"
#include "Game/Objects/Containers/Container.h"
#include "Game/Objects/Doors/Door.h"
#include "Game/Objects/Triggers/Trigger.h"

#include "Netlink/NetBitStream.h"
#include "Netlink/NetStruct.h"

#include <algorithm>

namespace ObjectNetWire
{

std::unique_ptr<NetStruct> MakeRecord(std::uint32_t kind)
{
    switch (kind)
    {
        case Character::NET_KIND:
            return std::make_unique<Character::NetStructCharacter>();
        case Container::NET_KIND:
            return std::make_unique<Container::NetStructContainer>();
        case Door::NET_KIND:
            return std::make_unique<Door::NetStructDoor>();
        case Trigger::NET_KIND:
            return std::make_unique<Trigger::NetStructTrigger>();
        default:
            return nullptr;
    }
}

std::uint32_t BitsLeft(const NetBitStream& stream)
{
    return stream.GetWriteBits() > stream.GetReadBits()
               ? stream.GetWriteBits() - stream.GetReadBits()
               : 0;
}

std::uint32_t ObjectBudgetBytes(const NetBitStream& stream, std::size_t requestCount)
{
    const std::uint32_t usedBytes = (stream.GetWriteBits() + 7) / 8;
    const std::uint32_t freeBits = stream.GetCapacity() * 8 - stream.GetWriteBits();
    const std::uint64_t reservedBits =
        COUNT_BITS + TRAILER_BITS + WRITE_SLACK_BITS + std::uint64_t{ID_BITS} * requestCount;
    const std::uint32_t budgetBytes =
        freeBits > reservedBits ? static_cast<std::uint32_t>((freeBits - reservedBits) / 8) : 0;
    const auto slotBudget = static_cast<std::uint32_t>(ObjectManager::NET_SLOT_BUDGET_BYTES);
    return usedBytes < slotBudget ? std::min(budgetBytes, slotBudget - usedBytes) : 0;
}

void DropRest(NetBitStream& stream)
{
    while (stream.GetErrorFlags() == 0)
    {
        static_cast<void>(stream.ReadU32(32));
    }
}

bool IsNewerFullUpdate(int sequence, int stored)
{
    if (stored < 0)
    {
        return true;
    }
    const int ahead = (sequence - stored) & static_cast<int>(BYTE_MASK);
    return ahead != 0 && ahead < SEQUENCE_HALF_RANGE;
}

void WriteObjectHead(NetBitStream& stream, int id, int previousId, std::uint32_t kind)
{
    if (id == previousId + 1)
    {
        stream.WriteBit(0);
    }
    else
    {
        stream.WriteBit(1);
        stream.WriteU32(static_cast<std::uint32_t>(id), ID_BITS);
    }
    stream.WriteU32(kind, KIND_BITS);
}

void ReadObjectHead(NetBitStream& stream, int previousId, int& id, std::uint32_t& kind)
{
    id = stream.ReadBit() == 0 ? previousId + 1 : static_cast<int>(stream.ReadU32(ID_BITS));
    kind = stream.ReadU32(KIND_BITS);
}

}  // namespace ObjectNetWire
