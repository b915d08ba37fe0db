// The character's replicated record for 50 characters that walk every frame (position changing,
// heading and health steady), written packet by packet for one member of the room and
// acknowledged. The counter "bits_per_character" is what one character costs in one packet.
#include "Game/Objects/Characters/Character_NetStruct.h"

#include "support/TestMemberDirectory.h"

#include "Netlink/COnline.h"
#include "Netlink/NetBitStream.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

constexpr int NET_CHARACTER_COUNT = 50;
constexpr int HOST = 0;
constexpr int CLIENT = 1;
constexpr float STEP_UNITS = 5.0f;

void BM_CharacterRecordsOfWalkingCharacters(benchmark::State& state)
{
    TestMemberDirectory directory{HOST, HOST, TRANSPORT_UDP, TRANSPORT_TCP};
    directory.m_roomMask = 0b11;
    GetOnline()->SetIsOnlineGame(true);
    std::vector<std::unique_ptr<Character::NetStructCharacter>> records;
    for (int i = 0; i < NET_CHARACTER_COUNT; ++i)
    {
        records.push_back(std::make_unique<Character::NetStructCharacter>());
        Character::NetStructCharacter& record = *records.back();
        (void)record.m_dirX.SetValue(0.6f);
        (void)record.m_dirY.SetValue(0.8f);
        (void)record.m_hpPlusOne.SetValue(2561);
        (void)record.m_stateId.SetValue(-1);
        record.SetEnabled(true);
    }
    int sequence = 0;
    std::uint64_t bits = 0;
    std::uint64_t writes = 0;
    float walked = 0.0f;
    for (auto _ : state)
    {
        walked += STEP_UNITS;
        NetBitStream stream(4096);
        for (int i = 0; i < NET_CHARACTER_COUNT; ++i)
        {
            Character::NetStructCharacter& record = *records[static_cast<std::size_t>(i)];
            (void)record.m_posX.SetValue(100.0f * static_cast<float>(i) + walked * 0.6f);
            (void)record.m_posY.SetValue(walked * 0.8f);
            const std::uint32_t before = stream.GetWriteBits();
            (void)record.Serialize(stream, CLIENT, sequence);
            bits += stream.GetWriteBits() - before;
            ++writes;
        }
        for (const auto& record : records)
        {
            record->ProcessAcknowledgedPacket(CLIENT, sequence);
        }
        sequence = (sequence + 1) & 0xFFFF;
        benchmark::DoNotOptimize(stream.GetWriteBits());
    }
    state.counters["bits_per_character"] =
        writes != 0 ? static_cast<double>(bits) / static_cast<double>(writes) : 0.0;
    GetOnline()->SetIsOnlineGame(false);
}
BENCHMARK(BM_CharacterRecordsOfWalkingCharacters);

}  // namespace
