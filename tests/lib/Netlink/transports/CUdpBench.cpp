#include "transports/CUdp.h"

#include "Netlink/CTransportManager.h"
#include "support/FrameLog.h"

#include <benchmark/benchmark.h>

namespace
{

// A transport ping from one UDP transport to another on the loopback address and its pong,
// both handled by the receiver thread; the benchmark thread sleeps until the pong is handed over.
void BM_LoopbackPingRoundTrip(benchmark::State& state)
{
    if (CTransportManager::Initialize() < 0)
    {
        state.SkipWithError("no transport manager");
        return;
    }
    CTransportManager* manager = GetTransportMgr();
    CUdp* sender = CUdp::CreateByPort(0, TRANSPORT_FLAG_LISTEN);
    CUdp* answerer = CUdp::CreateByPort(0, 0);
    CNetworkId to = answerer->GetLocalNetworkId();
    to.m_udpAddress = 0x0100007F;
    static_cast<void>(manager->AddTransport(sender));
    static_cast<void>(manager->AddTransport(answerer));
    FrameLog pongs({PACKET_TYPE_TRANSPORT_PONG});
    std::size_t expected = 0;
    for (auto _ : state)
    {
        static_cast<void>(manager->Send(sender, to, PACKET_TYPE_TRANSPORT_PING, nullptr, 0));
        ++expected;
        if (!pongs.WaitForCount(expected, 1000))
        {
            state.SkipWithError("a pong was lost");
            break;
        }
    }
    CTransportManager::Terminate();
}
BENCHMARK(BM_LoopbackPingRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
