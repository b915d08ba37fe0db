// SWF filter lists and the Gaussian blur that text glows and blurs are drawn with. The kernel
// lives in a fixed buffer of 256 weights, so radii are clamped to 127 pixels; a radius of 0 is a
// single weight of 1 rather than a division by a zero sigma. The kernel is not renormalised
// where the window is cut at the raster edges, so edge pixels darken.
#include "quire/filter_engine.h"

#include "quire/stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace quire
{

filter_engine filter_engine::s_instance;

namespace
{

constexpr int KERNEL_CAPACITY = 2 * filter_engine::MAX_RADIUS + 2;
constexpr float SQRT_TWO_PI = 2.5066283f;

std::uint32_t read_argb(stream* in)
{
    const std::uint32_t r = in->read_u8();
    const std::uint32_t g = in->read_u8();
    const std::uint32_t b = in->read_u8();
    const std::uint32_t a = in->read_u8();
    return (a << 24) | (r << 16) | (g << 8) | b;
}

float read_fixed8(stream* in)
{
    return static_cast<float>(in->read_s16()) / 256.0f;
}

void skip_fixed(stream* in, int count)
{
    for (int i = 0; i < count; ++i)
    {
        in->read_u32();
    }
}

int radius_of(float blur)
{
    return std::clamp(static_cast<int>(blur), 0, filter_engine::MAX_RADIUS);
}

/// Whether a blur amount makes a pass at all: under half a pixel it leaves the raster alone.
bool blurs(float blur)
{
    return static_cast<int>(blur * 2.0f) >= 1;
}

}  // namespace

// ---- Filter lists ----

void read_filter_list(stream* in, std::vector<filter>& filters)
{
    const int count = in->read_u8();
    filters.reserve(filters.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count && !in->read_failed(); ++i)
    {
        filter f;
        f.m_kind = in->read_u8();
        switch (f.m_kind)
        {
            case filter::DROP_SHADOW:
            {
                f.m_color = read_argb(in);
                f.m_blur_x = in->read_fixed();
                f.m_blur_y = in->read_fixed();
                f.m_angle = in->read_fixed();
                f.m_distance = in->read_fixed();
                f.m_strength = read_fixed8(in);
                const std::uint8_t bits = in->read_u8();
                f.m_inner = (bits & 0x80) != 0;
                f.m_knockout = (bits & 0x40) != 0;
                f.m_composite_source = (bits & 0x20) != 0;
                f.m_passes = bits & 0x1F;
                filters.push_back(f);
                break;
            }
            case filter::BLUR:
                f.m_blur_x = in->read_fixed();
                f.m_blur_y = in->read_fixed();
                f.m_passes = in->read_u8() >> 3;
                filters.push_back(f);
                break;
            case filter::GLOW:
            {
                f.m_color = read_argb(in);
                f.m_blur_x = in->read_fixed();
                f.m_blur_y = in->read_fixed();
                f.m_strength = read_fixed8(in);
                const std::uint8_t bits = in->read_u8();
                f.m_inner = (bits & 0x80) != 0;
                f.m_knockout = (bits & 0x40) != 0;
                f.m_composite_source = (bits & 0x20) != 0;
                f.m_passes = 1;
                filters.push_back(f);
                break;
            }
            case filter::BEVEL:
                read_argb(in);
                read_argb(in);
                skip_fixed(in, 4);
                in->read_u16();
                in->read_u8();
                break;
            case filter::GRADIENT_GLOW:
            case filter::GRADIENT_BEVEL:
            {
                const int colors = in->read_u8();
                for (int c = 0; c < colors * 5 && !in->read_failed(); ++c)
                {
                    in->read_u8();  // four bytes of colour and one ratio per stop
                }
                skip_fixed(in, 4);
                in->read_u16();
                in->read_u8();
                break;
            }
            case filter::CONVOLUTION:
            {
                const int width = in->read_u8();
                const int height = in->read_u8();
                skip_fixed(in, 2);
                for (int c = 0; c < width * height && !in->read_failed(); ++c)
                {
                    in->read_u32();
                }
                read_argb(in);
                in->read_u8();
                break;
            }
            case filter::COLOR_MATRIX:
                skip_fixed(in, 20);
                break;
            default:
                break;
        }
    }
}

// ---- Kernel ----

void gaussian_kernel(float* kernel, int radius)
{
    if (radius <= 0)
    {
        kernel[0] = 1.0f;
        return;
    }
    const float sigma = static_cast<float>(radius) / 2.0f;
    float sum = 0.0f;
    for (int j = -radius; j <= radius; ++j)
    {
        const float weight =
            std::exp(-static_cast<float>(j * j) / (2.0f * sigma * sigma)) / (sigma * SQRT_TWO_PI);
        kernel[j + radius] = weight;
        sum += weight;
    }
    for (int j = 0; j <= 2 * radius; ++j)
    {
        kernel[j] /= sum;
    }
}

// ---- Engine ----

void filter_engine::apply(params& p) const
{
    if (p.m_filter == nullptr)
    {
        return;
    }
    switch (p.m_filter->m_kind)
    {
        case filter::BLUR:
            if (blurs(p.m_filter->m_blur_x))
            {
                apply_blur_h(p);
                std::swap(p.m_source, p.m_destination);
            }
            if (blurs(p.m_filter->m_blur_y))
            {
                apply_blur_v(p);
                std::swap(p.m_source, p.m_destination);
            }
            std::swap(p.m_source, p.m_destination);
            break;
        case filter::GLOW:
            std::swap(p.m_source, p.m_destination);
            clear(p.m_destination);
            break;
        case filter::DROP_SHADOW:
            copy(p.m_source, p.m_destination);
            break;
        default:
            break;
    }
}

namespace
{

/// One blur pass over lines of the source area: count pixels a line, lines apart by the
/// rasters' line steps, pixels apart by their pixel steps (bytes).
struct blur_pass
{
    int m_lines;
    int m_length;
    std::ptrdiff_t m_source_line;
    std::ptrdiff_t m_source_step;
    std::ptrdiff_t m_destination_line;
    std::ptrdiff_t m_destination_step;
};

void run_blur(const filter_engine::raster& source, const filter_engine::raster& destination,
              const blur_pass& pass, float blur)
{
    if (!blurs(blur))
    {
        return;
    }
    const int n = radius_of(blur);
    float kernel[KERNEL_CAPACITY];
    gaussian_kernel(kernel, n);
    const int bpp = source.m_bytes_per_pixel;
    const std::uint8_t* sourceOrigin = source.m_data +
                                       static_cast<std::ptrdiff_t>(source.m_y) * source.m_pitch +
                                       static_cast<std::ptrdiff_t>(source.m_x) * bpp;
    std::uint8_t* destinationOrigin =
        destination.m_data + static_cast<std::ptrdiff_t>(destination.m_y) * destination.m_pitch +
        static_cast<std::ptrdiff_t>(destination.m_x) * destination.m_bytes_per_pixel;
    for (int line = 0; line < pass.m_lines; ++line)
    {
        const std::uint8_t* in = sourceOrigin + line * pass.m_source_line;
        std::uint8_t* out = destinationOrigin + line * pass.m_destination_line;
        for (int i = 0; i < pass.m_length; ++i)
        {
            const int from = std::max(-n, -i);
            const int to = std::min(n, pass.m_length - 1 - i);
            std::uint8_t* target = out + i * pass.m_destination_step;
            if (bpp == 1)
            {
                float sum = 0.0f;
                for (int k = from; k <= to; ++k)
                {
                    sum += static_cast<float>(in[(i + k) * pass.m_source_step]) * kernel[n + k];
                }
                target[0] = static_cast<std::uint8_t>(static_cast<unsigned>(sum));
                continue;
            }
            float channels[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            for (int k = from; k <= to; ++k)
            {
                const std::uint8_t* pixel = in + (i + k) * pass.m_source_step;
                const float alpha = static_cast<float>(pixel[3]);
                for (int c = 0; c < 3; ++c)
                {
                    channels[c] += static_cast<float>(pixel[c]) * kernel[n + k] * alpha / 255.0f;
                }
                channels[3] += kernel[n + k] * alpha;
            }
            for (int c = 0; c < 4; ++c)
            {
                target[c] = static_cast<std::uint8_t>(static_cast<unsigned>(channels[c]));
            }
        }
    }
}

}  // namespace

void filter_engine::apply_blur_h(params& p) const
{
    const raster& s = p.m_source;
    const raster& d = p.m_destination;
    run_blur(
        s, d,
        {s.m_height, s.m_width, s.m_pitch, s.m_bytes_per_pixel, d.m_pitch, d.m_bytes_per_pixel},
        p.m_filter->m_blur_x);
}

void filter_engine::apply_blur_v(params& p) const
{
    const raster& s = p.m_source;
    const raster& d = p.m_destination;
    run_blur(
        s, d,
        {s.m_width, s.m_height, s.m_bytes_per_pixel, s.m_pitch, d.m_bytes_per_pixel, d.m_pitch},
        p.m_filter->m_blur_y);
}

void filter_engine::copy(const raster& source, const raster& destination)
{
    const std::size_t rowBytes = static_cast<std::size_t>(source.m_width) *
                                 static_cast<std::size_t>(source.m_bytes_per_pixel);
    for (int y = 0; y < source.m_height; ++y)
    {
        std::memcpy(
            destination.m_data +
                static_cast<std::ptrdiff_t>(destination.m_y + y) * destination.m_pitch +
                static_cast<std::ptrdiff_t>(destination.m_x) * destination.m_bytes_per_pixel,
            source.m_data + static_cast<std::ptrdiff_t>(source.m_y + y) * source.m_pitch +
                static_cast<std::ptrdiff_t>(source.m_x) * source.m_bytes_per_pixel,
            rowBytes);
    }
}

void filter_engine::clear(const raster& target)
{
    std::memset(
        target.m_data, 0,
        static_cast<std::size_t>(target.m_height) * static_cast<std::size_t>(target.m_pitch));
}

}  // namespace quire
