#pragma once

#include "quire/BufferedRenderer.h"
#include "quire/ref_counted.h"
#include "quire/render_handler.h"
#include "quire/value_types.h"

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/rect.h"
#include "ferrix/video/driverRenderState.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::video
{
class CVertexStreams;
class IBuffer;
}  // namespace ferrix::video

namespace quire
{

class bitmap_info_ogl;

/// The flash renderer over the engine's video driver: flash geometry is transformed on the CPU
/// into flash vertices, batched through a BufferedRenderer and coloured by materials of the
/// effect "_1_-_Default-fx" of "quire_effects.bdae", one per SWF blend mode it supports. Masks
/// live in the stencil buffer, which counts the masks covering each pixel: masked content is
/// drawn where the count is the current mask level. Main thread only.
class render_handler_ferrix : public render_handler
{
public:
    /// One fill or line style.
    struct fill_style
    {
        enum mode
        {
            INVALID = 0,
            COLOR = 1,
            BITMAP_WRAP = 2,
            BITMAP_CLAMP = 3
        };
        int m_mode = INVALID;
        rgba m_color;
        bitmap_info* m_bitmap = nullptr;  ///< not owned
        matrix m_bitmap_matrix;
        cxform m_bitmap_color_transform;
        float m_width = 0.0f;

        /// Texture, texture coordinates (from the vertices' untransformed positions) and colour
        /// of vertices; the style must be enabled. False, with nothing set, when the style's
        /// bitmap cannot become a texture (its image was damaged): nothing is to be drawn.
        [[nodiscard]] bool apply(BufferedRenderer& batcher, Vertex* vertices, int count) const;
    };

    explicit render_handler_ferrix(ferrix::video::IVideoDriver* driver);
    ~render_handler_ferrix() override;

    bitmap_info* create_bitmap_info_empty() override;
    bitmap_info* create_bitmap_info_alpha(int width, int height,
                                          const unsigned char* data) override;
    bitmap_info* create_bitmap_info_rgb(image_rgb* image) override;
    bitmap_info* create_bitmap_info_rgba(image_rgba* image) override;
    bitmap_info* create_bitmap_info_native(int width, int height, const membuf& data) override;
    bitmap_info* create_bitmap_info_texture(ferrix::video::ITexture* texture) override;
    bitmap_info* create_bitmap_info_target(int width, int height) override;

    video_handler* create_video_handler() override { return nullptr; }
    void set_context(player_context* context) override;

    void begin_display(rgba background, int viewportX0, int viewportY0, int viewportWidth,
                       int viewportHeight, float frameX0, float frameX1, float frameY0,
                       float frameY1) override;
    void end_display() override;
    void set_blend_mode(int blendMode) override;
    void set_target(bitmap_info* target) override;
    void clear_frame_buffer() override {}
    void read_frame_buffer(int, int, int, int, std::uint8_t*) override {}
    void set_wire_frame(bool on) override { m_batcher.setWireFrame(on); }
    void set_buffer_capacity(buffer_mode mode, int vertexCount) override;
    void set_render_cache(render_cache* cache) override;
    void set_matrix(const matrix& m) override { m_matrix = m; }
    void set_cxform(const cxform& cx) override { m_cxform = cx; }
    void draw_mesh_strip(const void* coords, int vertexCount) override;
    void draw_triangle_list(const void* coords, int vertexCount, const std::uint16_t* indices,
                            int indexCount) override;
    void draw_line_strip(const void* coords, int vertexCount) override;
    void draw(const render_cache& cache) override;
    void fill_style_disable(int fillSide) override;
    void fill_style_color(int fillSide, rgba color) override;
    void fill_style_bitmap(int fillSide, bitmap_info* bitmap, const matrix& m,
                           bitmap_wrap_mode wrap) override;
    void line_style_disable() override { m_line_style.m_mode = fill_style::INVALID; }
    void line_style_color(rgba color) override;
    void line_style_width(float width) override { m_line_style.m_width = width; }
    void draw_bitmap(const matrix& m, bitmap_info* bitmap, const rect& coords, const rect& uv,
                     rgba color) override;
    void set_antialiased(bool) override {}
    void begin_submit_mask() override;
    void end_submit_mask() override;
    void disable_mask() override;
    void flush() override { m_batcher.flush(); }
    bool is_visible(const rect& r) override;
    void open() override {}
    void reset() override;
    void begin_display_callback() override { m_batcher.flush(); }
    void end_display_callback() override;

    BufferedRenderer& get_batcher() { return m_batcher; }
    int get_mask_level() const { return m_mask_level; }

private:
    struct TransformState
    {
        ferrix::core::matrix4 m_projection;
        ferrix::core::matrix4 m_view;
        ferrix::core::matrix4 m_world;
        ferrix::core::rect<ferrix::core::s32> m_viewport;
    };

    void load_effects();
    void apply_transforms(const TransformState& state);
    void draw_mesh_primitive(const void* coords, int vertexCount, const std::uint16_t* indices,
                             int indexCount, ferrix::video::E_PRIMITIVE_TYPE type);
    /// Room for n scratch vertices; the contents are not kept.
    void ensure_scratch(int n);
    /// The mask code's look at geometry before it is queued: while a mask is submitted, its
    /// triangles are kept for the mask's end.
    void process_mask_intersection(const Vertex* vertices, int vertexCount,
                                   const std::uint16_t* indices, int indexCount,
                                   ferrix::video::E_PRIMITIVE_TYPE type);
    /// Draws the current level's kept mask triangles with the batcher's current state.
    void render_mask_intersection();
    /// The stencil value of the pixels that level masks cover (0: no mask).
    std::uint8_t stencil_value(int level) const;
    ferrix::video::ITexture* blank_texture();

    /// Names the textures of the bitmaps made here, one number each.
    std::uint32_t m_bitmap_serial = 0;
    render_cache* m_render_cache = nullptr;  ///< not owned
    player_context* m_context = nullptr;     ///< not owned
    boost::intrusive_ptr<ferrix::video::IVideoDriver> m_driver;
    ferrix::video::detail::driver::SRenderState m_saved_render_state;
    bool m_saved_depth_test = false;
    bool m_saved_depth_mask = true;
    bool m_saved_blend = false;
    TransformState m_saved_transforms;
    TransformState m_transforms;
    BufferedRenderer m_batcher;
    bool m_saved_batching = false;
    float m_display_width = 0.0f;
    float m_display_height = 0.0f;
    matrix m_matrix;
    cxform m_cxform;

    int m_mask_level = 0;
    /// The stencil value the display cleared the buffer to.
    std::uint8_t m_stencil_base = 0;
    /// Per level (level L at L - 1), the triangles of its mask shape, three points each.
    std::vector<std::vector<point>> m_mask_lists;

    std::vector<Vertex> m_scratch;
    boost::intrusive_ptr<ferrix::video::IBuffer> m_scratch_buffer;
    boost::intrusive_ptr<ferrix::video::CVertexStreams> m_scratch_streams;

    smart_ptr<bitmap_info_ogl> m_blank_bitmap;
    fill_style m_fill_styles[2];
    fill_style m_line_style;
};

}  // namespace quire
