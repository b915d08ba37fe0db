#pragma once

#include <cstdint>
#include <vector>

namespace quire
{

class stream;

/// One SWF filter kept for a display object: drop shadow (0), blur (1) or glow (2). Blur sizes
/// are in pixels; text uses only the kind and the two blur values.
struct filter
{
    enum kind_id
    {
        DROP_SHADOW = 0,
        BLUR = 1,
        GLOW = 2,
        BEVEL = 3,
        GRADIENT_GLOW = 4,
        CONVOLUTION = 5,
        COLOR_MATRIX = 6,
        GRADIENT_BEVEL = 7
    };

    int m_kind = BLUR;
    std::uint32_t m_color = 0;  ///< ARGB
    float m_angle = 0.0f;
    float m_distance = 0.0f;
    float m_strength = 0.0f;
    bool m_inner = false;
    bool m_knockout = false;
    bool m_composite_source = false;
    int m_passes = 0;
    float m_blur_x = 0.0f;
    float m_blur_y = 0.0f;
};

/// Reads a SWF filter list into filters, keeping drop shadows, blurs and glows and reading past
/// the other kinds; a list cut by its tag end reads as far as the stream allows.
void read_filter_list(stream* in, std::vector<filter>& filters);

/// A small separable Gaussian blur over caller-owned rasters; keeps no state and allocates
/// nothing. Radii above MAX_RADIUS are clamped. Main thread only.
class filter_engine
{
public:
    static constexpr int MAX_RADIUS = 127;

    /// An area of a pixel buffer: top-left (x, y), size, row length in bytes, 1 or 4 bytes a
    /// pixel.
    struct raster
    {
        std::uint8_t* m_data = nullptr;
        int m_x = 0;
        int m_y = 0;
        int m_width = 0;
        int m_height = 0;
        int m_pitch = 0;
        int m_bytes_per_pixel = 1;
    };

    struct params
    {
        const filter* m_filter = nullptr;
        raster m_source;
        raster m_destination;
    };

    /// Applies the filter from source to destination; the result always ends in destination
    /// (which may then describe the source's buffer).
    void apply(params& p) const;
    void apply_blur_h(params& p) const;
    void apply_blur_v(params& p) const;
    static void copy(const raster& source, const raster& destination);
    /// Zeroes height rows of pitch bytes from the buffer's start.
    static void clear(const raster& target);

    static filter_engine s_instance;
};

/// Fills 2 x radius + 1 normalised Gaussian weights (sigma radius / 2); radius 0 gives one
/// weight of 1.
void gaussian_kernel(float* kernel, int radius);

}  // namespace quire
