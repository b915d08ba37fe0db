#include "ferrix/collada/animation_track/CVirtualEx.h"

#include "collada/KeyedChannel.h"
#include "ferrix/collada/SAnimationAccessor.h"
#include "ferrix/collada/animation_track/ITrack.h"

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
std::vector<core::f32> benchValues(core::u32 perKey)
{
    std::vector<core::f32> values;
    for (core::u32 i = 0; i < KEYS * perKey; ++i)
    {
        values.push_back(std::sin(static_cast<core::f32>(i)) * 0.5f);
    }
    return values;
}

/// One hinted evaluation per iteration, playback advancing 16 ms per frame and looping.
void evaluate(benchmark::State& state, const ITrack* kind, core::u32 perKey)
{
    const testing_support::KeyedChannel<core::f32> keys(benchValues(perKey), perKey, {}, {}, {},
                                                        KEY_MS);
    const SAnimationAccessor acc = keys.accessor();
    const CAnimationTrackEx& track = *getTrackEx(kind);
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
    evaluate(state, getNodeTrack(ETK_POSITION, EKS_FLOAT), 3);
}
void BM_RotationTrackEvaluation(benchmark::State& state)
{
    evaluate(state, getNodeTrack(ETK_QUATERNION, EKS_FLOAT), 4);
}
void BM_MaterialFloat4TrackEvaluation(benchmark::State& state)
{
    evaluate(state, getMaterialTrack(ETK_MATERIAL_FLOAT, 4, -1), 4);
}

}  // namespace

BENCHMARK(BM_PositionTrackEvaluation);
BENCHMARK(BM_RotationTrackEvaluation);
BENCHMARK(BM_MaterialFloat4TrackEvaluation);
