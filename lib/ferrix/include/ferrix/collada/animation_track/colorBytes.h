#pragma once

#include "ferrix/core/types.h"

#include <array>

// Colour values travel as bytes. Results formed with float factors are truncated toward zero to
// an unsigned 32-bit integer (negative and NaN give 0, too large gives the largest value) whose
// low 8 bits are kept: there is no clamping, so 400 is stored as 144.

namespace ferrix::collada::animation_track
{

template <std::size_t N>
using SColorBytes = std::array<core::u8, N>;

/// The low 8 bits of v truncated to an unsigned 32-bit integer.
core::u8 wrapToByte(core::f32 v);

/// One value is copied whatever its weight; more are summed by weight from zero.
template <std::size_t N>
SColorBytes<N> sumBytes(const SColorBytes<N>* values, const core::f32* weights, int count)
{
    if (count == 1)
    {
        return values[0];
    }
    SColorBytes<N> out{};
    for (std::size_t c = 0; c < N; ++c)
    {
        core::f32 sum = 0.0f;
        for (int k = 0; k < count; ++k)
        {
            sum += weights[k] * static_cast<core::f32>(values[k][c]);
        }
        out[c] = wrapToByte(sum);
    }
    return out;
}

/// a − b per byte, modulo 256.
template <std::size_t N>
SColorBytes<N> subtractBytes(const SColorBytes<N>& a, const SColorBytes<N>& b)
{
    SColorBytes<N> out{};
    for (std::size_t c = 0; c < N; ++c)
    {
        out[c] = static_cast<core::u8>(a[c] - b[c]);
    }
    return out;
}

}  // namespace ferrix::collada::animation_track
