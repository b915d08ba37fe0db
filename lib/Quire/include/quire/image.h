#pragma once

#include <cstdint>

namespace quire
{

/// A CPU image whose pixel rows, top to bottom and pitch bytes apart, it owns.
class image_base
{
public:
    enum id_image
    {
        NONE = 0,
        RGB = 1,
        RGBA = 2,
        ALPHA = 3
    };

    image_base(const image_base&) = delete;
    image_base& operator=(const image_base&) = delete;
    virtual ~image_base();

    id_image m_type;
    std::uint8_t* m_data;
    int m_width;
    int m_height;
    int m_pitch;

protected:
    /// Allocates pitch * height uninitialised bytes.
    image_base(id_image type, int width, int height, int pitch);
};

/// Three bytes a pixel (r, g, b); rows padded to a multiple of four bytes.
class image_rgb : public image_base
{
public:
    image_rgb(int width, int height);
};

/// Four bytes a pixel (r, g, b, a).
class image_rgba : public image_base
{
public:
    image_rgba(int width, int height);
    void set_pixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
};

/// One alpha byte a pixel.
class image_alpha : public image_base
{
public:
    image_alpha(int width, int height);
};

/// New images with uninitialised pixels, owned by the caller; null (and a log line) for a
/// negative size or one whose pixel data would not fit in 2 GiB.
image_rgb* create_rgb(int width, int height);
image_rgba* create_rgba(int width, int height);
image_alpha* create_alpha(int width, int height);

/// Row y of image.
std::uint8_t* scanline(image_base* image, int y);
const std::uint8_t* scanline(const image_base* image, int y);

}  // namespace quire
