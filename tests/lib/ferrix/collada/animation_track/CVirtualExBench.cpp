#include "ferrix/collada/animation_track/CVirtualEx.h"

#include "ferrix/collada/SAnimationAccessor.h"
#include "ferrix/collada/animation_track/ITrack.h"
#include "ferrix/core/quaternion.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace ferrix;
using namespace ferrix::collada;
using namespace ferrix::collada::animation_track;

namespace
{

constexpr core::s32 KEYS = 64;
constexpr core::s32 KEY_MS = 33;

/// KEYS float keys of perKey components each, one every KEY_MS ms.
struct SBenchKeys
{
    explicit SBenchKeys(core::u32 perKey)
    {
        for (core::s32 k = 0; k < KEYS; ++k)
        {
            times.push_back(k * KEY_MS);
            for (core::u32 c = 0; c < perKey; ++c)
            {
                values.push_back(std::sin(static_cast<core::f32>(k + c)) * 0.5f);
            }
        }
        sampler.Interpolation = 1;
        sampler.KeyTimeStorage = KEY_TIME_S32_MS;
        sampler.OutputSource = 1;
        sampler.ValuesPerKey = perKey;
        sources[0] = {times.data(), static_cast<core::u32>(times.size())};
        sources[1] = {values.data(), static_cast<core::u32>(values.size())};
        parts.Samplers = &sampler;
        parts.Channels = &channel;
        parts.ChannelCount = 1;
        parts.Sources = sources;
        parts.SourceCount = 2;
    }

    std::vector<core::s32> times;
    std::vector<core::f32> values;
    SAnimationSampler sampler{};
    SChannel channel{};
    SAnimationSource sources[2]{};
    SAnimationAccessor::SParts parts;
};

/// One hinted evaluation per iteration, playback advancing 16 ms per frame and looping.
void evaluate(benchmark::State& state, E_TRACK_KIND kind, core::u32 perKey)
{
    const SBenchKeys keys(perKey);
    const SAnimationAccessor acc(keys.parts);
    const CAnimationTrackEx& track = *getTrackEx(getNodeTrack(kind, EKS_FLOAT));
    core::f32 out[4] = {};
    int hint = 0;
    core::s32 time = 0;
    for (auto _ : state)
    {
        track.getValue(acc, time, out, hint, true);
        benchmark::DoNotOptimize(out);
        time = (time + 16) % (KEYS * KEY_MS);
    }
}

void BM_PositionTrackEvaluation(benchmark::State& state)
{
    evaluate(state, ETK_POSITION, 3);
}
void BM_RotationTrackEvaluation(benchmark::State& state)
{
    evaluate(state, ETK_QUATERNION, 4);
}

}  // namespace

BENCHMARK(BM_PositionTrackEvaluation);
BENCHMARK(BM_RotationTrackEvaluation);
