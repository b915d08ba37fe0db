#pragma once

#include "Utils/Savegame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>

namespace testing_support
{

/// The frames a queued save takes and what each costs, over several saves: the call that builds
/// the file, the frames that write one block each, and the last one (sync, backup, rename,
/// folder sync) counted apart.
class SaveFrameTimer
{
public:
    /// Queues one save with queueSave and steps the queue to its end, a frame per step.
    void Time(const std::function<void()>& queueSave)
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        queueSave();
        Clock::time_point before = Clock::now();
        m_saveAllMs += std::chrono::duration<double, std::milli>(before - start).count();
        double frameMs = 0;
        while (Savegame::UpdateJobs() != 0)
        {
            const Clock::time_point after = Clock::now();
            if (frameMs != 0)
            {
                m_blockFramesMs += frameMs;
                m_worstBlockFrameMs = std::max(m_worstBlockFrameMs, frameMs);
            }
            frameMs = std::chrono::duration<double, std::milli>(after - before).count();
            before = after;
            ++m_frames;
        }
        m_lastFrameMs += frameMs;
        ++m_saves;
    }

    /// The averages per save as the benchmark's counters.
    void Report(benchmark::State& state) const
    {
        const auto saves = static_cast<double>(m_saves);
        state.counters["frames"] = static_cast<double>(m_frames) / saves;
        state.counters["saveAll_ms"] = m_saveAllMs / saves;
        state.counters["block_frame_ms"] =
            m_blockFramesMs / std::max(1.0, static_cast<double>(m_frames - m_saves));
        state.counters["worst_block_frame_ms"] = m_worstBlockFrameMs;
        state.counters["last_frame_ms"] = m_lastFrameMs / saves;
    }

private:
    double m_saveAllMs = 0;
    double m_blockFramesMs = 0;
    double m_worstBlockFrameMs = 0;
    double m_lastFrameMs = 0;
    std::int64_t m_frames = 0;
    std::int64_t m_saves = 0;
};

}  // namespace testing_support
