#pragma once

#include "support/RecordingRenderHandler.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quire_test
{

/// A bitmap whose pixels live in memory and can be mapped: an atlas texture without a GPU.
class LockableBitmap : public quire::bitmap_info
{
public:
    LockableBitmap(int width, int height, int bytesPerPixel)
        : m_width(width),
          m_height(height),
          m_bytes_per_pixel(bytesPerPixel),
          m_pixels(static_cast<std::size_t>(width) * height * bytesPerPixel, 0xAB)
    {
    }
    std::uint8_t* lock() override
    {
        ++m_locks;
        return m_pixels.data();
    }
    void unlock() override { ++m_unlocks; }
    int get_width() const override { return m_width; }
    int get_height() const override { return m_height; }
    /// The byte at pixel (x, y), channel c.
    std::uint8_t at(int x, int y, int c = 0) const
    {
        return m_pixels[(static_cast<std::size_t>(y) * m_width + x) * m_bytes_per_pixel + c];
    }
    /// Pixels in [x0, x1) x [y0, y1) whose first (alpha: only) byte is not 0.
    int inked(int x0, int y0, int x1, int y1, int channel = 0) const
    {
        int count = 0;
        for (int y = y0; y < std::min(y1, m_height); ++y)
        {
            for (int x = x0; x < std::min(x1, m_width); ++x)
            {
                count += at(x, y, channel) != 0 ? 1 : 0;
            }
        }
        return count;
    }

    int m_width;
    int m_height;
    int m_bytes_per_pixel;
    std::vector<std::uint8_t> m_pixels;
    int m_locks = 0;
    int m_unlocks = 0;
};

/// The recording renderer whose alpha and RGBA bitmaps can be mapped, as atlases need.
class AtlasRenderHandler : public RecordingRenderHandler
{
public:
    quire::bitmap_info* create_bitmap_info_alpha(int width, int height,
                                                 const unsigned char*) override
    {
        return Keep(new LockableBitmap(width, height, 1));
    }
    quire::bitmap_info* create_bitmap_info_rgba(quire::image_rgba* image) override
    {
        return Keep(new LockableBitmap(image->m_width, image->m_height, 4));
    }
    int Flushes() const
    {
        return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), "flush"));
    }

    std::vector<LockableBitmap*> m_atlases;  ///< not owned

private:
    quire::bitmap_info* Keep(LockableBitmap* bitmap)
    {
        m_atlases.push_back(bitmap);
        return bitmap;
    }
};

}  // namespace quire_test
