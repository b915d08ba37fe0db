#pragma once

#include "ferrix/collada/SAnimationAccessor.h"

#include <utility>
#include <vector>

namespace testing_support
{

/// One linear channel of key values of storage K (perKey components a key) at millisecond key
/// times 0, intervalMs, 2 × intervalMs, …, with optional scales, offsets and default value.
template <class K>
struct KeyedChannel
{
    KeyedChannel(std::vector<K> keyValues, ferrix::core::u32 perKey,
                 std::vector<ferrix::core::f32> scale = {},
                 std::vector<ferrix::core::f32> offset = {},
                 std::vector<ferrix::core::f32> fallback = {}, ferrix::core::s32 intervalMs = 100)
        : values(std::move(keyValues)),
          scales(std::move(scale)),
          offsets(std::move(offset)),
          defaults(std::move(fallback))
    {
        using namespace ferrix::collada;
        for (std::size_t i = 0; i < values.size() / perKey; ++i)
        {
            times.push_back(static_cast<ferrix::core::s32>(i) * intervalMs);
        }
        sampler.Interpolation = 1;
        sampler.KeyTimeStorage = KEY_TIME_S32_MS;
        sampler.InputSource = 0;
        sampler.OutputSource = 1;
        sampler.ValuesPerKey = perKey;
        sources[0] = {times.data(), static_cast<ferrix::core::u32>(times.size())};
        sources[1] = {values.data(), static_cast<ferrix::core::u32>(values.size())};
        parts.Samplers = &sampler;
        parts.Channels = &channel;
        parts.ChannelCount = 1;
        parts.Sources = sources;
        parts.SourceCount = 2;
        parts.Scales = scales.empty() ? nullptr : scales.data();
        parts.Offsets = offsets.empty() ? nullptr : offsets.data();
        parts.DefaultValue = defaults.empty() ? nullptr : defaults.data();
    }
    KeyedChannel(const KeyedChannel&) = delete;
    KeyedChannel& operator=(const KeyedChannel&) = delete;

    ferrix::collada::SAnimationAccessor accessor() const
    {
        return ferrix::collada::SAnimationAccessor(parts);
    }

    std::vector<K> values;
    std::vector<ferrix::core::f32> scales;
    std::vector<ferrix::core::f32> offsets;
    std::vector<ferrix::core::f32> defaults;
    std::vector<ferrix::core::s32> times;
    ferrix::collada::SAnimationSampler sampler{};
    ferrix::collada::SChannel channel{};
    ferrix::collada::SAnimationSource sources[2]{};
    ferrix::collada::SAnimationAccessor::SParts parts;
};

}  // namespace testing_support
