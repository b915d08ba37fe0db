#include "ferrix/collada/SAnimationAccessor.h"

#include <algorithm>

// Key positions are compared as floats: milliseconds against millisecond keys, and the time in
// frames against frame keys, while an exact hit is always tested in milliseconds. The sources
// were checked when the file was loaded (count, ascending times), so nothing is checked here.

namespace ferrix::collada
{

namespace
{

template <class T, int N>
core::f32 keyPosition(core::s32 time)
{
    return N == 1000 ? static_cast<core::f32>(time) : static_cast<core::f32>(time) / FRAME_MS;
}

template <class T, int N>
bool isExactHit(const T* times, core::s32 time, core::s32 key)
{
    const core::f32 keyMs = N == 1000 ? static_cast<core::f32>(times[key])
                                      : static_cast<core::f32>(times[key]) * FRAME_MS;
    return static_cast<core::f32>(time) == keyMs;
}

template <class T>
core::s32 binarySearch(const T* times, core::s32 last, core::f32 p)
{
    core::s32 lo = 1;
    core::s32 hi = last;
    while (lo <= hi)
    {
        const core::s32 mid = (lo + hi) >> 1;
        if (p < static_cast<core::f32>(times[mid]))
        {
            hi = mid - 1;
        }
        else
        {
            lo = mid + 1;
        }
    }
    return hi;
}

/// The key at or before p found by walking from start: up to two keys forward or one back, and
/// the whole array when that fails.
template <class T>
core::s32 hintedSearch(const T* times, core::s32 last, core::f32 p, core::s32 start)
{
    const auto k = [times](core::s32 i) { return static_cast<core::f32>(times[i]); };
    core::s32 c = 0;
    if (k(start) > p)
    {
        if (start == 0)
        {
            return 0;
        }
        c = start - 1;
    }
    else
    {
        if (start == last)
        {
            return last;
        }
        if (p <= k(start + 1))
        {
            return start;
        }
        if (start + 1 == last)
        {
            return last;
        }
        if (p <= k(start + 2))
        {
            return start + 1;
        }
        c = start + 2;
        if (c == last)
        {
            return last;
        }
    }
    return k(c) <= p && p <= k(c + 1) ? c : binarySearch(times, last, p);
}

template <class T, int N>
bool finish(const T* times, core::s32 last, core::s32 time, core::s32& key, core::s32 found)
{
    key = found;
    return found != last && !isExactHit<T, N>(times, time, found);
}

template <class T, int N>
bool searchSource(const SAnimationSource& source, core::s32 time, core::s32& key,
                  const core::s32* hint)
{
    const T* times = static_cast<const T*>(source.Data);
    return hint != nullptr ? findKeyFrameNo<T, N>(times, source.Count, time, key, *hint)
                           : findKeyFrameNo<T, N>(times, source.Count, time, key);
}

}  // namespace

template <class T, int N>
bool findKeyFrameNo(const T* times, core::u32 n, core::s32 time, core::s32& key, core::s32 hint)
{
    const core::s32 last = static_cast<core::s32>(n) - 1;
    const core::s32 start = std::min(std::max(hint, 0), last);
    const core::s32 found = hintedSearch(times, last, keyPosition<T, N>(time), start);
    return finish<T, N>(times, last, time, key, found);
}

template <class T, int N>
bool findKeyFrameNo(const T* times, core::u32 n, core::s32 time, core::s32& key)
{
    const core::s32 last = static_cast<core::s32>(n) - 1;
    const core::s32 found = binarySearch(times, last, keyPosition<T, N>(time));
    return finish<T, N>(times, last, time, key, found);
}

template bool findKeyFrameNo<int, 1000>(const int*, core::u32, core::s32, core::s32&, core::s32);
template bool findKeyFrameNo<unsigned char, 30>(const unsigned char*, core::u32, core::s32,
                                                core::s32&, core::s32);
template bool findKeyFrameNo<unsigned short, 30>(const unsigned short*, core::u32, core::s32,
                                                 core::s32&, core::s32);
template bool findKeyFrameNo<int, 1000>(const int*, core::u32, core::s32, core::s32&);
template bool findKeyFrameNo<unsigned char, 30>(const unsigned char*, core::u32, core::s32,
                                                core::s32&);
template bool findKeyFrameNo<unsigned short, 30>(const unsigned short*, core::u32, core::s32,
                                                 core::s32&);

core::u32 keyTimeElementSize(core::u32 keyTimeStorage)
{
    switch (keyTimeStorage)
    {
        case KEY_TIME_U8_FRAMES:
            return 1;
        case KEY_TIME_U16_FRAMES:
            return 2;
        case KEY_TIME_S32_MS:
            return 4;
        default:
            return 0;
    }
}

core::s32 keyTimeMs(const SAnimationSource& times, core::u32 keyTimeStorage, core::s32 key)
{
    switch (keyTimeStorage)
    {
        case KEY_TIME_U8_FRAMES:
            return static_cast<core::s32>(
                static_cast<core::f32>(static_cast<const core::u8*>(times.Data)[key]) * FRAME_MS);
        case KEY_TIME_U16_FRAMES:
            return static_cast<core::s32>(
                static_cast<core::f32>(static_cast<const core::u16*>(times.Data)[key]) * FRAME_MS);
        case KEY_TIME_S32_MS:
            return static_cast<core::s32>(
                static_cast<core::f32>(static_cast<const core::s32*>(times.Data)[key]));
        default:
            return 0;
    }
}

const void* SAnimationAccessor::getOutput(int channel) const
{
    return m_parts.Sources[m_parts.Samplers[channel].OutputSource].Data;
}

SAnimationSource SAnimationAccessor::getInput(int channel) const
{
    return m_parts.Sources[m_parts.Samplers[channel].InputSource];
}

bool SAnimationAccessor::search(int channel, core::s32 time, core::s32& key, core::f32* fraction,
                                const core::s32* hint) const
{
    SKeySearchCache* cache = m_cache != nullptr && m_cache->Enabled ? m_cache : nullptr;
    if (cache != nullptr && cache->Valid && cache->Time == time)
    {
        key = cache->KeyIndex;
        if (fraction != nullptr && cache->Interpolate)
        {
            *fraction = cache->Fraction;
        }
        return cache->Interpolate;
    }
    core::s32& found = cache != nullptr ? cache->KeyIndex : key;
    if (cache != nullptr)
    {
        cache->Time = time;
        cache->Valid = true;
    }
    const SAnimationSource times = getInput(channel);
    const core::u32 storage = m_parts.Samplers[0].KeyTimeStorage;
    bool between = false;
    switch (storage)
    {
        case KEY_TIME_U8_FRAMES:
            between = searchSource<unsigned char, 30>(times, time, found, hint);
            break;
        case KEY_TIME_U16_FRAMES:
            between = searchSource<unsigned short, 30>(times, time, found, hint);
            break;
        case KEY_TIME_S32_MS:
            between = searchSource<int, 1000>(times, time, found, hint);
            break;
        default:
            break;
    }
    const bool result = between && m_parts.Samplers[channel].Interpolation != 0;
    core::f32 f = cache != nullptr ? cache->Fraction : 0.0f;
    if (result && fraction != nullptr)
    {
        const core::s32 t0 = keyTimeMs(times, storage, found);
        const core::s32 t1 = keyTimeMs(times, storage, found + 1);
        f = std::clamp(static_cast<core::f32>(time - t0) / static_cast<core::f32>(t1 - t0), 0.0f,
                       1.0f);
        *fraction = f;
    }
    if (cache != nullptr)
    {
        cache->Fraction = f;
        cache->Interpolate = result;
        key = found;
    }
    return result;
}

core::s32 SAnimationAccessor::getLength(int channel) const
{
    const SAnimationSource times = getInput(channel);
    const core::s32 last = static_cast<core::s32>(times.Count) - 1;
    const core::u32 storage = m_parts.Samplers[0].KeyTimeStorage;
    const auto frames = [last](const auto* keys)
    {
        return static_cast<core::s32>(static_cast<core::f64>(keys[last]) * FRAME_MS) -
               static_cast<core::s32>(static_cast<core::f64>(keys[0]) * FRAME_MS);
    };
    switch (storage)
    {
        case KEY_TIME_U8_FRAMES:
            return frames(static_cast<const core::u8*>(times.Data));
        case KEY_TIME_U16_FRAMES:
            return frames(static_cast<const core::u16*>(times.Data));
        case KEY_TIME_S32_MS:
        {
            const auto* keys = static_cast<const core::s32*>(times.Data);
            return keys[last] - keys[0];
        }
        default:
            return 0;
    }
}

}  // namespace ferrix::collada
