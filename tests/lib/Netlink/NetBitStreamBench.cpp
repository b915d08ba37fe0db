#include "Netlink/NetBitStream.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{

constexpr std::uint32_t PACKET_BYTES = 4088;

// A packet's worth of values of mixed widths written, then read back.
void BM_BitStreamWriteRead(benchmark::State& state)
{
    const auto width = static_cast<std::uint32_t>(state.range(0));
    const std::uint32_t values = PACKET_BYTES * 8 / width - 2;
    NetBitStream stream(PACKET_BYTES);
    for (auto _ : state)
    {
        stream.SetRevertPoint();
        for (std::uint32_t i = 0; i < values; ++i)
        {
            stream.WriteU32(i * 2654435761u, width);
        }
        std::uint32_t sum = 0;
        for (std::uint32_t i = 0; i < values; ++i)
        {
            sum += stream.ReadU32(width);
        }
        benchmark::DoNotOptimize(sum);
        stream.Revert();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * values * width / 8 * 2);
}
BENCHMARK(BM_BitStreamWriteRead)->Arg(1)->Arg(7)->Arg(16)->Arg(32);

// Byte runs copied at an odd bit offset.
void BM_BitStreamByteArray(benchmark::State& state)
{
    std::uint8_t bytes[1000] = {};
    std::uint8_t copy[1000];
    NetBitStream stream(PACKET_BYTES);
    for (auto _ : state)
    {
        stream.SetRevertPoint();
        stream.WriteBit(1);
        stream.WriteByteArray(bytes, sizeof(bytes));
        stream.ReadBit();
        benchmark::DoNotOptimize(stream.ReadByteArray(copy, sizeof(copy)));
        stream.Revert();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * sizeof(bytes));
}
BENCHMARK(BM_BitStreamByteArray);

}  // namespace
