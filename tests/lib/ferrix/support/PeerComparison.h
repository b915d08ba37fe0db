#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace testing_support
{

/// Times one operation of ours and the same operation of a peer library alternately, so both
/// see the same machine load and caches, and reports the median of each and their ratio
/// ours / peer (lower is better). The times are the process's CPU time (every thread, a
/// driver's workers included): on a shared machine the wall clock also counts the time other
/// processes hold the cores.
class PeerComparison
{
public:
    /// Runs both operations once, the first one alternating between rounds; false when either
    /// returns false.
    template <class Ours, class Peer>
    bool round(Ours&& ours, Peer&& peer)
    {
        const bool oursFirst = m_ours.size() % 2 == 0;
        if (oursFirst)
        {
            return time(ours, m_ours) && time(peer, m_peer);
        }
        return time(peer, m_peer) && time(ours, m_ours);
    }

    /// Median microseconds per operation of ours and of the peer.
    double oursMicroseconds() const { return median(m_ours); }
    double peerMicroseconds() const { return median(m_peer); }

    /// Sets the counters "ours_us", "peer_us" and "ratio" and prints them on one line headed by
    /// what.
    void report(benchmark::State& state, const char* what, const char* peerName) const
    {
        const double ours = oursMicroseconds();
        const double peer = peerMicroseconds();
        const double ratio = peer > 0.0 ? ours / peer : 0.0;
        state.counters["ours_us"] = ours;
        state.counters["peer_us"] = peer;
        state.counters["ratio"] = ratio;
        std::printf("%s: ours %.1f us, %s %.1f us, ratio ours/%s %.3f (medians of %zu rounds)\n",
                    what, ours, peerName, peer, peerName, ratio, m_ours.size());
    }

private:
    template <class Operation>
    static bool time(Operation& operation, std::vector<double>& into)
    {
        const double start = cpuMicroseconds();
        const bool ok = operation();
        into.push_back(cpuMicroseconds() - start);
        return ok;
    }

    static double cpuMicroseconds()
    {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
    }

    static double median(std::vector<double> values)
    {
        if (values.empty())
        {
            return 0.0;
        }
        const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
        std::nth_element(values.begin(), middle, values.end());
        return *middle;
    }

    std::vector<double> m_ours;
    std::vector<double> m_peer;
};

}  // namespace testing_support
