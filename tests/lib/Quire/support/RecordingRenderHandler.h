#pragma once

#include "quire/bitmap_info.h"
#include "quire/image.h"
#include "quire/membuf.h"
#include "quire/render_cache.h"
#include "quire/render_handler.h"
#include "quire/value_types.h"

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
    void set_texture(ferrix::video::ITexture* texture) override { m_texture = texture; }

    std::string m_kind;
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_bytes;
    ferrix::video::ITexture* m_texture = nullptr;  ///< not owned
};

/// One draw_bitmap call as the renderer received it.
struct DrawnBitmap
{
    quire::matrix m_matrix;
    quire::bitmap_info* m_bitmap;
    quire::rect m_coords;
    quire::rect m_uv;
    quire::rgba m_color;
};

/// Stands in for the engine renderer: keeps a copy of every bitmap it is asked to make and
/// records the drawing calls by name, in order.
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

    void begin_display(quire::rgba, int, int, int, int, float, float, float, float) override
    {
        m_calls.push_back("begin_display");
    }
    void end_display() override { m_calls.push_back("end_display"); }
    void set_blend_mode(int blendMode) override
    {
        m_calls.push_back("set_blend_mode " + std::to_string(blendMode));
    }
    void set_render_cache(quire::render_cache* cache) override { m_cache = cache; }
    void draw(const quire::render_cache& cache) override
    {
        m_calls.push_back("draw cache " + std::to_string(cache.get_entries().size()));
    }
    void draw_bitmap(const quire::matrix& m, quire::bitmap_info* bitmap, const quire::rect& coords,
                     const quire::rect& uv, quire::rgba color) override
    {
        m_calls.push_back("draw_bitmap");
        m_drawn.push_back(DrawnBitmap{m, bitmap, coords, uv, color});
    }
    void begin_submit_mask() override { m_calls.push_back("begin_submit_mask"); }
    void end_submit_mask() override { m_calls.push_back("end_submit_mask"); }
    void disable_mask() override { m_calls.push_back("disable_mask"); }
    void begin_display_callback() override { m_calls.push_back("begin_display_callback"); }
    void end_display_callback() override { m_calls.push_back("end_display_callback"); }

    std::vector<RecordedBitmap*> m_made;  ///< not owned: the movies hold them
    std::vector<std::string> m_calls;
    std::vector<DrawnBitmap> m_drawn;
    quire::render_cache* m_cache = nullptr;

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
