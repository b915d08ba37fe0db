#include "quire/image.h"

#include "quire/allocator.h"
#include "quire/log.h"

#include <cassert>
#include <cstddef>
#include <limits>

namespace quire
{

namespace
{

int RgbPitch(int width)
{
    return (width * 3 + 3) & ~3;
}

/// Whether pixel data of bytesPerPixel * width (rounded up to 4) by height fits an int.
bool SizeFits(int width, int height, int bytesPerPixel, const char* kind)
{
    const long long pitch = (static_cast<long long>(width) * bytesPerPixel + 3) & ~3LL;
    if (width < 0 || height < 0 || pitch * height > std::numeric_limits<int>::max())
    {
        log_error("quire: %s image of %d x %d pixels refused\n", kind, width, height);
        return false;
    }
    return true;
}

}  // namespace

image_base::image_base(id_image type, int width, int height, int pitch)
    : m_type(type),
      m_data(static_cast<std::uint8_t*>(
          malloc_internal(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height)))),
      m_width(width),
      m_height(height),
      m_pitch(pitch)
{
}

image_base::~image_base()
{
    free_internal(m_data);
}

image_rgb::image_rgb(int width, int height) : image_base(RGB, width, height, RgbPitch(width)) {}

image_rgba::image_rgba(int width, int height) : image_base(RGBA, width, height, width * 4) {}

void image_rgba::set_pixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                           std::uint8_t a)
{
    assert(x >= 0 && x < m_width && y >= 0 && y < m_height);
    std::uint8_t* pixel = scanline(this, y) + 4 * x;
    pixel[0] = r;
    pixel[1] = g;
    pixel[2] = b;
    pixel[3] = a;
}

image_alpha::image_alpha(int width, int height) : image_base(ALPHA, width, height, width) {}

image_rgb* create_rgb(int width, int height)
{
    return SizeFits(width, height, 3, "RGB") ? new image_rgb(width, height) : nullptr;
}

image_rgba* create_rgba(int width, int height)
{
    return SizeFits(width, height, 4, "RGBA") ? new image_rgba(width, height) : nullptr;
}

image_alpha* create_alpha(int width, int height)
{
    return SizeFits(width, height, 1, "alpha") ? new image_alpha(width, height) : nullptr;
}

std::uint8_t* scanline(image_base* image, int y)
{
    assert(y >= 0 && y < image->m_height);
    return image->m_data + static_cast<std::ptrdiff_t>(y) * image->m_pitch;
}

const std::uint8_t* scanline(const image_base* image, int y)
{
    assert(y >= 0 && y < image->m_height);
    return image->m_data + static_cast<std::ptrdiff_t>(y) * image->m_pitch;
}

}  // namespace quire
