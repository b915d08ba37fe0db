#pragma once

#include "ferrix/collada/SCollada.h"
#include "ferrix/core/types.h"

namespace ferrix::collada
{

/// Length in ms of one key-time frame (30 frames per second, single precision).
constexpr core::f32 FRAME_MS = 33.333332f;

/// Key time storage codes of a sampler.
constexpr core::u32 KEY_TIME_U8_FRAMES = 1;
constexpr core::u32 KEY_TIME_U16_FRAMES = 3;
constexpr core::u32 KEY_TIME_S32_MS = 4;

/// One key source of an animation data block: Count elements of the source's element type.
struct SAnimationSource
{
    const void* Data;
    core::u32 Count;
};

/// The search result of one evaluation pass, shared by the accessors of that pass.
struct SKeySearchCache
{
    core::f32 Fraction = 0.0f;
    core::s32 Time = 0;
    core::s32 KeyIndex = 0;
    bool Interpolate = false;
    bool Enabled = false;
    /// False until the first search of the pass has stored a time.
    bool Valid = false;
};

/// Hinted search over n ≥ 1 ascending key times of element type T, N ticks per second (1000 for
/// milliseconds, 30 for frames): key := the last key at or before time (0 before the first). The
/// result is true when the time lies strictly between key and key + 1.
template <class T, int N>
bool findKeyFrameNo(const T* times, core::u32 n, core::s32 time, core::s32& key, core::s32 hint);
/// The same without a hint (a binary search over the whole array). Both are instantiated for
/// <int, 1000>, <unsigned char, 30> and <unsigned short, 30>.
template <class T, int N>
bool findKeyFrameNo(const T* times, core::u32 n, core::s32 time, core::s32& key);

/// A short-lived view of one animation record over the key sources of its current data block,
/// with the search cache of one pass. Holds the resolved, load-time validated parts only; owns
/// none of them. Main thread.
class SAnimationAccessor
{
public:
    /// The resolved parts of one animation (see resolveAnimation).
    struct SParts
    {
        const SAnimationSampler* Samplers = nullptr;
        const SChannel* Channels = nullptr;
        core::u32 ChannelCount = 0;
        const SAnimationSource* Sources = nullptr;
        core::u32 SourceCount = 0;
        /// Quantised animations only: one scale and offset per decoded component.
        const core::f32* Scales = nullptr;
        const core::f32* Offsets = nullptr;
        /// The whole default value of the target, or null.
        const void* DefaultValue = nullptr;
    };

    explicit SAnimationAccessor(const SParts& parts, SKeySearchCache* cache = nullptr)
        : m_parts(parts), m_cache(cache)
    {
    }

    bool hasDefaultValue() const { return m_parts.DefaultValue != nullptr; }
    /// The default value, or null (see hasDefaultValue).
    const void* getDefaultValue() const { return m_parts.DefaultValue; }
    const core::f32* getScales() const { return m_parts.Scales; }
    const core::f32* getOffsets() const { return m_parts.Offsets; }
    /// Key values of channel's sampler (validated to hold every key of the channel).
    const void* getOutput(int channel) const;
    /// Key times of channel's sampler.
    SAnimationSource getInput(int channel) const;
    int getChannelsCount() const { return static_cast<int>(m_parts.ChannelCount); }
    SChannel::Type getType(int channel) const { return m_parts.Channels[channel].ChannelType; }
    /// Components stored per key of channel's sampler.
    core::u32 getValuesPerKey(int channel) const { return m_parts.Samplers[channel].ValuesPerKey; }

    /// Key search at time (ms) on channel's key times, starting from hint: key := the key at or
    /// before the time; true when the sampler interpolates and the time lies between key and
    /// key + 1, and only then fraction (0..1) is written. With an enabled cache a repeated time
    /// returns the cached result.
    bool findKeyFrameNo(int channel, core::s32 time, core::s32& key, core::f32& fraction,
                        core::s32 hint) const
    {
        return search(channel, time, key, &fraction, &hint);
    }
    /// The same as a binary search over every key.
    bool findKeyFrameNo(int channel, core::s32 time, core::s32& key, core::f32& fraction) const
    {
        return search(channel, time, key, &fraction, nullptr);
    }
    /// The unhinted search without a fraction.
    bool findKeyFrameNo(int channel, core::s32 time, core::s32& key) const
    {
        return search(channel, time, key, nullptr, nullptr);
    }
    /// ms from the first to the last key time of channel; 0 for an unknown storage code.
    core::s32 getLength(int channel) const;

private:
    bool search(int channel, core::s32 time, core::s32& key, core::f32* fraction,
                const core::s32* hint) const;

    SParts m_parts;
    SKeySearchCache* m_cache;
};

/// Element bytes of a sampler's key times (1, 2, 4), or 0 for an unknown storage code.
core::u32 keyTimeElementSize(core::u32 keyTimeStorage);
/// The time in whole ms of key key of a source with the given storage code.
core::s32 keyTimeMs(const SAnimationSource& times, core::u32 keyTimeStorage, core::s32 key);

}  // namespace ferrix::collada
