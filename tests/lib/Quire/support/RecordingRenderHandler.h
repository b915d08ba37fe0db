#pragma once

#include "quire/bitmap_info.h"
#include "quire/image.h"
#include "quire/membuf.h"
#include "quire/render_handler.h"

#include <string>
#include <vector>

namespace quire_test
{

/// A bitmap the recording renderer made: what it was made from.
class RecordedBitmap : public quire::bitmap_info
{
public:
    RecordedBitmap(std::string kind, int width, int height, std::vector<std::uint8_t> bytes)
        : m_kind(std::move(kind)), m_width(width), m_height(height), m_bytes(std::move(bytes))
    {
    }
    int get_width() const override { return m_width; }
    int get_height() const override { return m_height; }

    std::string m_kind;
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_bytes;
};

/// Stands in for the engine renderer: keeps a copy of every bitmap it is asked to make.
class RecordingRenderHandler : public quire::render_handler
{
public:
    RecordingRenderHandler() { quire::set_render_handler(this); }
    ~RecordingRenderHandler() override { quire::set_render_handler(nullptr); }

    quire::bitmap_info* create_bitmap_info_alpha(int width, int height,
                                                 const unsigned char* data) override
    {
        return Record("alpha", width, height, data, width * height);
    }
    quire::bitmap_info* create_bitmap_info_rgb(quire::image_rgb* image) override
    {
        return Record("rgb", image->m_width, image->m_height, image->m_data,
                      image->m_pitch * image->m_height);
    }
    quire::bitmap_info* create_bitmap_info_rgba(quire::image_rgba* image) override
    {
        return Record("rgba", image->m_width, image->m_height, image->m_data,
                      image->m_pitch * image->m_height);
    }
    quire::bitmap_info* create_bitmap_info_native(int width, int height,
                                                  const quire::membuf& data) override
    {
        return Record("native", width, height, data.data(), data.size());
    }

    std::vector<RecordedBitmap*> m_made;  ///< not owned: the movies hold them

private:
    quire::bitmap_info* Record(const char* kind, int width, int height, const std::uint8_t* data,
                               int size)
    {
        auto* bitmap =
            new RecordedBitmap(kind, width, height, std::vector<std::uint8_t>(data, data + size));
        m_made.push_back(bitmap);
        return bitmap;
    }
};

}  // namespace quire_test
