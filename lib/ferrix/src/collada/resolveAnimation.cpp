#include "ferrix/collada/resolveAnimation.h"

#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"

#include <cstdint>
#include <cstring>

// Animation data comes from files: every count, index and offset an animation's track reads is
// checked here, once, when the file is loaded or a block arrives, so that the tracks can read
// keys without checks. A source is a (count, self-relative offset) pair; its element size
// follows its use (key times by the storage code of sampler 0, key values by the quantisation).

namespace ferrix::collada
{

namespace
{

constexpr core::u32 VALUE_KIND_COLOR = 1;
constexpr core::u32 LAST_NODE_CHANNEL = 13;
constexpr core::u32 TEXTURE_TRANSFORM_FIRST = 87;
constexpr core::u32 TEXTURE_TRANSFORM_LAST = 91;
constexpr core::u32 TEXTURE_TRANSFORM_BYTES = 20;
constexpr core::u32 VECTOR_BYTES = 12;
constexpr core::u32 MATERIAL_PARAMETER = 86;
constexpr core::u32 MAX_MATERIAL_COMPONENTS = 4;

struct SSourcePair
{
    core::u32 Count;
    core::s32 Offset;
};

/// Components a key of channel type must hold at least.
core::u32 minimumValuesPerKey(SChannel::Type type)
{
    switch (type)
    {
        case 1:
        case 10:
        case 16:
        case 33:
        case 39:
        case 57:
        case 58:
        case 67:
            return 3;
        case 5:
            return 4;
        default:
            return 1;
    }
}

/// Bytes of one key value element.
core::u32 valueElementSize(const SAnimationSampler& sampler, const SAnimationQuantization* q,
                           SChannel::Type type)
{
    if (sampler.OutputType == VALUE_KIND_COLOR)
    {
        return 1;
    }
    if (q != nullptr && type >= 1 && type <= LAST_NODE_CHANNEL && q->Storage <= 1)
    {
        return q->Storage == 0 ? 1 : 2;
    }
    return 4;
}

/// Bytes of the default value a track of type reads, or 0 when it reads none. Material
/// parameters default to a 4-byte colour or to the target's float components.
core::u32 defaultValueSize(SChannel::Type type, const SAnimationSampler& sampler,
                           const SAnimationTarget& target)
{
    if (type == MATERIAL_PARAMETER)
    {
        if (sampler.OutputType == VALUE_KIND_COLOR)
        {
            return MAX_MATERIAL_COMPONENTS;
        }
        return target.ComponentCount <= MAX_MATERIAL_COMPONENTS
                   ? target.ComponentCount * static_cast<core::u32>(sizeof(core::f32))
                   : 0;
    }
    if (type >= 1 && type <= LAST_NODE_CHANNEL)
    {
        return VECTOR_BYTES;
    }
    return type >= TEXTURE_TRANSFORM_FIRST && type <= TEXTURE_TRANSFORM_LAST
               ? TEXTURE_TRANSFORM_BYTES
               : 0;
}

template <class T>
bool ascending(const void* data, core::u32 count)
{
    const T* keys = static_cast<const T*>(data);
    for (core::u32 i = 1; i < count; ++i)
    {
        if (keys[i] < keys[i - 1])
        {
            return false;
        }
    }
    return true;
}

bool ascendingTimes(const SAnimationSource& source, core::u32 storage)
{
    switch (storage)
    {
        case KEY_TIME_U8_FRAMES:
            return ascending<core::u8>(source.Data, source.Count);
        case KEY_TIME_U16_FRAMES:
            return ascending<core::u16>(source.Data, source.Count);
        default:
            return ascending<core::s32>(source.Data, source.Count);
    }
}

class CResolver
{
public:
    CResolver(const res::File& file, const SAnimation& animation,
              std::vector<SAnimationSource>& sources, SAnimationAccessor::SParts& parts)
        : m_file(file), m_animation(animation), m_sources(sources), m_parts(parts)
    {
    }

    /// Key sources of the block at word data of the file.
    bool run(pointer<SAnimationData> data)
    {
        const SAnimationData* record = m_file.get(data);
        if (record == nullptr)
        {
            return fail("missing key block");
        }
        m_pairWord = data.Word + static_cast<core::u32>(sizeof(SAnimationData));
        m_pairs = static_cast<const SSourcePair*>(m_file.resolve(
            m_pairWord, static_cast<core::u64>(record->SourceCount) * sizeof(SSourcePair), 4));
        return start(record->SourceCount);
    }

    /// Key sources of a block of size bytes read outside the image.
    bool run(const core::u8* block, core::u32 size)
    {
        core::u32 count = 0;
        if (block == nullptr || size < sizeof(count))
        {
            return fail("missing key block");
        }
        std::memcpy(&count, block, sizeof(count));
        m_block = block;
        m_blockSize = size;
        m_pairs = static_cast<const SSourcePair*>(
            inBlock(sizeof(count), static_cast<core::u64>(count) * sizeof(SSourcePair), 4));
        return start(count);
    }

private:
    bool start(core::u32 sourceCount)
    {
        m_parts.Samplers = m_file.array(m_animation.Samplers);
        m_parts.Channels = m_file.array(m_animation.Channels);
        m_parts.ChannelCount = m_animation.Channels.Count;
        if (m_parts.Channels == nullptr || m_parts.Samplers == nullptr ||
            m_animation.Samplers.Count < m_parts.ChannelCount)
        {
            return fail("missing samplers or channels");
        }
        if (m_pairs == nullptr)
        {
            return fail("source table out of bounds");
        }
        m_sources.assign(sourceCount, SAnimationSource{nullptr, 0});
        m_parts.Sources = m_sources.data();
        m_parts.SourceCount = sourceCount;
        const core::u32 storage = m_parts.Samplers[0].KeyTimeStorage;
        if (keyTimeElementSize(storage) == 0)
        {
            return fail("unknown key time storage");
        }
        m_quantization = m_file.get(m_animation.Quantization);
        for (core::u32 c = 0; c < m_parts.ChannelCount; ++c)
        {
            if (!checkChannel(c, storage))
            {
                return false;
            }
        }
        return resolveExtras();
    }

    /// size bytes at offset of the block, aligned to alignment, or null.
    const void* inBlock(core::u64 offset, core::u64 size, core::u32 alignment) const
    {
        if (offset > m_blockSize || size > m_blockSize - offset ||
            reinterpret_cast<std::uintptr_t>(m_block + offset) % alignment != 0)
        {
            return nullptr;
        }
        return m_block + offset;
    }

    bool checkChannel(core::u32 c, core::u32 storage)
    {
        const SAnimationSampler& sampler = m_parts.Samplers[c];
        const SChannel::Type type = m_parts.Channels[c].ChannelType;
        const SAnimationSource* times = source(sampler.InputSource, keyTimeElementSize(storage));
        if (times == nullptr || times->Count == 0 || !ascendingTimes(*times, storage))
        {
            return fail("key times missing, empty or not ascending");
        }
        const core::u32 perKey = sampler.ValuesPerKey;
        const SAnimationSource* values =
            source(sampler.OutputSource, valueElementSize(sampler, m_quantization, type));
        if (perKey < minimumValuesPerKey(type) || values == nullptr ||
            static_cast<core::u64>(times->Count) * perKey > values->Count)
        {
            return fail("key values missing or too few");
        }
        m_valuesPerKey = perKey > m_valuesPerKey ? perKey : m_valuesPerKey;
        return true;
    }

    /// Source index resolved for elements of size bytes, or null.
    const SAnimationSource* source(core::u32 index, core::u32 size)
    {
        if (index >= m_parts.SourceCount)
        {
            return nullptr;
        }
        SAnimationSource& out = m_sources[index];
        const SSourcePair& pair = m_pairs[index];
        out.Count = pair.Count;
        const core::u64 bytes = static_cast<core::u64>(pair.Count) * size;
        if (m_block != nullptr)
        {
            // The offset word follows the count word of its pair; offsets count from it.
            const core::s64 target = static_cast<core::s64>(sizeof(core::u32)) +
                                     index * sizeof(SSourcePair) + sizeof(core::u32) + pair.Offset;
            out.Data = target > 0 ? inBlock(static_cast<core::u64>(target), bytes, size) : nullptr;
            return out.Data != nullptr ? &out : nullptr;
        }
        const core::s64 offsetWord =
            static_cast<core::s64>(m_pairWord & ~res::DEPENDENCY_SELECTOR) +
            index * sizeof(SSourcePair) + sizeof(core::u32);
        const core::s64 target = offsetWord + pair.Offset;
        if (target <= 0 || target >= static_cast<core::s64>(res::DEPENDENCY_SELECTOR))
        {
            return nullptr;
        }
        const core::u32 word =
            static_cast<core::u32>(target) | (m_pairWord & res::DEPENDENCY_SELECTOR);
        out.Data = m_file.resolve(word, bytes, size);
        return out.Data != nullptr ? &out : nullptr;
    }

    bool resolveExtras()
    {
        const SChannel::Type type = m_parts.Channels[0].ChannelType;
        if (m_quantization != nullptr && m_quantization->Storage <= 1 && type >= 1 &&
            type <= LAST_NODE_CHANNEL)
        {
            const core::u64 bytes = static_cast<core::u64>(m_valuesPerKey) * sizeof(core::f32);
            m_parts.Scales = static_cast<const core::f32*>(
                m_file.resolve(m_quantization->Scales.Word, bytes, alignof(core::f32)));
            m_parts.Offsets = static_cast<const core::f32*>(
                m_file.resolve(m_quantization->Offsets.Word, bytes, alignof(core::f32)));
            if (m_parts.Scales == nullptr || m_parts.Offsets == nullptr)
            {
                return fail("scales or offsets of quantised keys missing");
            }
        }
        const SAnimationTarget* target = m_file.get(m_animation.Target);
        const core::u32 size =
            target != nullptr ? defaultValueSize(type, m_parts.Samplers[0], *target) : 0;
        m_parts.DefaultValue =
            size != 0 ? m_file.resolve(target->DefaultValue.Word, size, 4) : nullptr;
        return true;
    }

    bool fail(const char* reason) const
    {
        const char* id = m_file.getString(m_animation.Id);
        os::Printer::logf(ELL_WARNING, "Animation \"%s\" of %s not played: %s",
                          id != nullptr ? id : "", m_file.getName().c_str(), reason);
        return false;
    }

    const res::File& m_file;
    const SAnimation& m_animation;
    std::vector<SAnimationSource>& m_sources;
    SAnimationAccessor::SParts& m_parts;
    const SAnimationQuantization* m_quantization = nullptr;
    const SSourcePair* m_pairs = nullptr;
    core::u32 m_pairWord = 0;
    /// A block read outside the image, or null for a block inside it.
    const core::u8* m_block = nullptr;
    core::u32 m_blockSize = 0;
    core::u32 m_valuesPerKey = 0;
};

}  // namespace

bool resolveAnimation(const res::File& file, const SAnimation& animation,
                      pointer<SAnimationData> data, std::vector<SAnimationSource>& sources,
                      SAnimationAccessor::SParts& parts)
{
    parts = SAnimationAccessor::SParts{};
    return CResolver(file, animation, sources, parts).run(data);
}

bool resolveAnimation(const res::File& file, const SAnimation& animation, const core::u8* block,
                      core::u32 size, std::vector<SAnimationSource>& sources,
                      SAnimationAccessor::SParts& parts)
{
    parts = SAnimationAccessor::SParts{};
    return CResolver(file, animation, sources, parts).run(block, size);
}

bool checkAnimationKeys(const res::File& file, const SCollada& root, const SAnimation& animation)
{
    const vector<SAnimationSegment>* segments = file.get(root.AnimationSegments);
    const core::u32 count = segments != nullptr ? segments->Count : 0;
    std::vector<SAnimationSource> sources;
    SAnimationAccessor::SParts parts;
    for (core::u32 i = 0; i < count; ++i)
    {
        const SAnimationSegment* segment = file.at(*segments, i);
        if (segment == nullptr)
        {
            return false;
        }
        if (!segment->Data.isNull() &&
            !resolveAnimation(file, animation, segment->Data, sources, parts))
        {
            return false;
        }
    }
    return true;
}

}  // namespace ferrix::collada
