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

    quire::bitmap_info* create_bitmap_info_empty() override
    {
        return Record("empty", 0, 0, nullptr, 0);
    }
    quire::bitmap_info* create_bitmap_info_texture(ferrix::video::ITexture* texture) override
    {
        quire::bitmap_info* bitmap = Record("texture", 0, 0, nullptr, 0);
        bitmap->set_texture(texture);
        return bitmap;
    }
    quire::bitmap_info* create_bitmap_info_target(int width, int height) override
    {
        return Record("target", width, height, nullptr, 0);
    }

    quire::video_handler* create_video_handler() override { return nullptr; }
    void set_context(quire::player_context*) override {}

    void set_target(quire::bitmap_info* target) override
    {
        m_calls.push_back(target != nullptr ? "set_target" : "set_target null");
    }
    void clear_frame_buffer() override { m_calls.push_back("clear_frame_buffer"); }
    void read_frame_buffer(int, int, int, int, std::uint8_t*) override {}
    void set_wire_frame(bool) override {}
    void set_buffer_capacity(buffer_mode, int) override {}
    void set_matrix(const quire::matrix&) override { m_calls.push_back("set_matrix"); }
    void set_cxform(const quire::cxform&) override { m_calls.push_back("set_cxform"); }
    void draw_mesh_strip(const void*, int count) override
    {
        m_calls.push_back("draw_mesh_strip " + std::to_string(count));
    }
    void draw_triangle_list(const void*, int count, const std::uint16_t*, int) override
    {
        m_calls.push_back("draw_triangle_list " + std::to_string(count));
    }
    void draw_line_strip(const void*, int count) override
    {
        m_calls.push_back("draw_line_strip " + std::to_string(count));
    }
    void fill_style_disable(int side) override
    {
        m_calls.push_back("fill_style_disable " + std::to_string(side));
    }
    void fill_style_color(int side, quire::rgba) override
    {
        m_calls.push_back("fill_style_color " + std::to_string(side));
    }
    void fill_style_bitmap(int side, quire::bitmap_info*, const quire::matrix&,
                           bitmap_wrap_mode wrap) override
    {
        m_calls.push_back("fill_style_bitmap " + std::to_string(side) +
                          (wrap == WRAP_REPEAT ? " repeat" : " clamp"));
    }
    void line_style_disable() override { m_calls.push_back("line_style_disable"); }
    void line_style_color(quire::rgba) override { m_calls.push_back("line_style_color"); }
    void line_style_width(float) override { m_calls.push_back("line_style_width"); }
    void set_antialiased(bool) override {}
    void flush() override { m_calls.push_back("flush"); }
    bool is_visible(const quire::rect&) override { return true; }
    void open() override {}
    void reset() override { m_calls.push_back("reset"); }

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
            new RecordedBitmap(kind, width, height,
                               data != nullptr ? std::vector<std::uint8_t>(data, data + size)
                                               : std::vector<std::uint8_t>());
        m_made.push_back(bitmap);
        return bitmap;
    }
};

}  // namespace quire_test
