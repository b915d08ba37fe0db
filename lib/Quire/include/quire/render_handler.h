#pragma once

#include <cstdint>

namespace ferrix::video
{
class ITexture;
class IVideoDriver;
}  // namespace ferrix::video

namespace quire
{

class bitmap_info;
class image_rgb;
class image_rgba;
class membuf;
class player_context;
class render_cache;
class video_handler;
struct cxform;
struct matrix;
struct rect;
struct rgba;

/// The player's renderer: one process-wide instance draws everything and makes the bitmaps of
/// loaded movies. Every creation returns a new bitmap the caller holds (never null). Main
/// thread only.
class render_handler
{
public:
    /// How a bitmap fill continues past the bitmap's edges.
    enum bitmap_wrap_mode
    {
        WRAP_REPEAT = 0,
        WRAP_CLAMP = 1
    };
    /// What the batcher does with drawn vertices: rewind after each draw, or keep them until
    /// the next display.
    enum buffer_mode
    {
        BUFFER_REWIND = 0,
        BUFFER_KEEP = 1
    };
    enum cursor_type
    {
        SYSTEM_CURSOR = 0,
        ACTIVE_CURSOR = 1
    };
    /// Screen rotation in quarter turns.
    enum orientation_mode
    {
        ORIENTATION_0 = 0,
        ORIENTATION_90 = 1,
        ORIENTATION_180 = 2,
        ORIENTATION_270 = 3
    };

    virtual ~render_handler() = default;

    /// A 0 x 0 bitmap.
    virtual bitmap_info* create_bitmap_info_empty() = 0;

    /// A bitmap of width x height alpha bytes (row by row).
    virtual bitmap_info* create_bitmap_info_alpha(int width, int height,
                                                  const unsigned char* data) = 0;
    /// A bitmap of the image's pixels; the image stays the caller's.
    virtual bitmap_info* create_bitmap_info_rgb(image_rgb* image) = 0;
    virtual bitmap_info* create_bitmap_info_rgba(image_rgba* image) = 0;
    /// A bitmap decoded later from the encoded image file in data (copied as needed).
    virtual bitmap_info* create_bitmap_info_native(int width, int height, const membuf& data) = 0;
    /// A bitmap showing texture (held by the caller) at its size.
    virtual bitmap_info* create_bitmap_info_texture(ferrix::video::ITexture* texture) = 0;
    /// A width x height bitmap that set_target can draw into.
    virtual bitmap_info* create_bitmap_info_target(int width, int height) = 0;

    /// The handler playing video streams, or null when video is not supported.
    virtual video_handler* create_video_handler() = 0;
    /// The context whose glyph atlases are unlocked before each batch is drawn (not owned;
    /// kept alive while set). A context is only replaced through null.
    virtual void set_context(player_context* context) = 0;

    /// Starts a frame: background colour, viewport (pixels) and the movie frame shown (twips).
    virtual void begin_display(rgba background, int viewportX0, int viewportY0, int viewportWidth,
                               int viewportHeight, float frameX0, float frameX1, float frameY0,
                               float frameY1) = 0;
    virtual void end_display() = 0;
    /// A SWF blend mode for what is drawn next.
    virtual void set_blend_mode(int blendMode) = 0;
    /// Draws into the target bitmap from now on; null goes back to the previous target.
    virtual void set_target(bitmap_info* target) = 0;
    virtual void clear_frame_buffer() = 0;
    virtual void read_frame_buffer(int x, int y, int width, int height,
                                   std::uint8_t* destination) = 0;
    /// Draws every batch as lines of width 1 while on.
    virtual void set_wire_frame(bool on) = 0;
    /// Sets the buffer mode and makes room for vertexCount vertices.
    virtual void set_buffer_capacity(buffer_mode mode, int vertexCount) = 0;
    /// The transform and colour transform of what is drawn next.
    virtual void set_matrix(const matrix& m) = 0;
    virtual void set_cxform(const cxform& cx) = 0;
    /// Coordinates are (x, y) float pairs in twips. A strip of count vertices, a list of
    /// triangles by indices (or in order when indices is null), and a line strip.
    virtual void draw_mesh_strip(const void* coords, int vertexCount) = 0;
    virtual void draw_triangle_list(const void* coords, int vertexCount,
                                    const std::uint16_t* indices, int indexCount) = 0;
    virtual void draw_line_strip(const void* coords, int vertexCount) = 0;
    /// Fill style of side 0 or 1: none, a colour, or a bitmap mapped by m (shape coordinates to
    /// bitmap pixels). The current colour transform applies.
    virtual void fill_style_disable(int fillSide) = 0;
    virtual void fill_style_color(int fillSide, rgba color) = 0;
    virtual void fill_style_bitmap(int fillSide, bitmap_info* bitmap, const matrix& m,
                                   bitmap_wrap_mode wrap) = 0;
    virtual void line_style_disable() = 0;
    virtual void line_style_color(rgba color) = 0;
    /// Width in twips.
    virtual void line_style_width(float width) = 0;
    virtual void set_antialiased(bool on) = 0;
    /// Draws what is batched.
    virtual void flush() = 0;
    virtual void set_cursor(cursor_type) {}
    /// Whether r (twips, in frame space) touches the displayed frame.
    virtual bool is_visible(const rect& r) = 0;
    virtual void open() = 0;
    /// Lets go of the last material and of the textures the batcher still refers to.
    virtual void reset() = 0;
    virtual void set_orientation(orientation_mode) {}
    virtual orientation_mode get_orientation() { return ORIENTATION_0; }
    /// Records the quads drawn from now on into cache (not owned); null stops recording.
    virtual void set_render_cache(render_cache* cache) = 0;
    /// Draws the quads recorded in cache.
    virtual void draw(const render_cache& cache) = 0;
    /// Draws the part uv (0 to 1) of bitmap over coords (twips), transformed by m and tinted by
    /// color.
    virtual void draw_bitmap(const matrix& m, bitmap_info* bitmap, const rect& coords,
                             const rect& uv, rgba color) = 0;
    /// What is drawn between begin and end becomes a mask level, intersected with the active one;
    /// disable_mask ends the deepest level.
    virtual void begin_submit_mask() = 0;
    virtual void end_submit_mask() = 0;
    virtual void disable_mask() = 0;
    /// Bracket the engine drawing of a character's display callback.
    virtual void begin_display_callback() = 0;
    virtual void end_display_callback() = 0;

    /// Whether draw_bitmap moves each quad corner to the nearest whole pixel; text fields set
    /// it from their grid fit.
    void set_pixel_snapping(bool on) { m_pixel_snapping = on; }
    bool get_pixel_snapping() const { return m_pixel_snapping; }

protected:
    bool m_pixel_snapping = true;
};

/// A new renderer drawing through driver (held); the caller owns it. Its materials come from
/// "quire_effects.bdae".
render_handler* create_render_handler_verizude(ferrix::video::IVideoDriver* driver);

/// The registered renderer, null until one is set; not owned.
render_handler* get_render_handler();
/// Registers handler (null: none), which the caller keeps alive while registered.
void set_render_handler(render_handler* handler);

namespace render
{

/// One opaque texel of a 2 x 2 alpha bitmap; a placeholder bitmap without a renderer.
bitmap_info* create_bitmap_info_empty();
/// Forwarded to the renderer; a placeholder bitmap without one.
bitmap_info* create_bitmap_info_alpha(int width, int height, const unsigned char* data);
bitmap_info* create_bitmap_info_rgb(image_rgb* image);
bitmap_info* create_bitmap_info_rgba(image_rgba* image);
bitmap_info* create_bitmap_info_native(int width, int height, const membuf& data);

/// Forwarded to the renderer of the same name; nothing without one.
void begin_display(rgba background, int viewportX0, int viewportY0, int viewportWidth,
                   int viewportHeight, float frameX0, float frameX1, float frameY0, float frameY1);
void end_display();
void set_blend_mode(int blendMode);
void set_render_cache(render_cache* cache);
void draw(const render_cache& cache);
void draw_bitmap(const matrix& m, bitmap_info* bitmap, const rect& coords, const rect& uv,
                 rgba color);
void begin_submit_mask();
void end_submit_mask();
void disable_mask();
void begin_display_callback();
void end_display_callback();
void fill_style_bitmap(int fillSide, bitmap_info* bitmap, const matrix& m,
                       render_handler::bitmap_wrap_mode wrap);
void draw_triangle_list(const void* coords, int vertexCount, const std::uint16_t* indices,
                        int indexCount);

}  // namespace render

}  // namespace quire
