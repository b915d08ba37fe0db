// A room of four over the local network, each device a process of its own: what the session
// costs the host per frame. The counters are microseconds per frame: "session_us" the state
// machine's update, "online_frame_us" the whole online frame around it.
#include "FourMemberSession.h"

#include "support/NetNamespace.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_FourMemberSessionFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        SessionFrameCost cost;
        const int result = MeasureFourMemberSession(cost);
        if (result != 0)
        {
            state.SkipWithError(result == NAMESPACE_UNAVAILABLE
                                    ? "network namespaces cannot be made here"
                                    : "a device of the session failed");
            return;
        }
        state.counters["session_us"] = cost.sessionMicros;
        state.counters["online_frame_us"] = cost.frameMicros;
    }
}
// One session takes seconds to gather: it is run once.
BENCHMARK(BM_FourMemberSessionFrame)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
