#pragma once

namespace quire
{

class bitmap_info;
class image_rgb;
class image_rgba;
class membuf;
class render_cache;
struct matrix;
struct rect;
struct rgba;

/// The player's renderer: one process-wide instance draws everything and makes the bitmaps of
/// loaded movies. Every creation returns a new bitmap the caller holds (never null). Main
/// thread only.
class render_handler
{
public:
    virtual ~render_handler() = default;

    /// A bitmap of width x height alpha bytes (row by row).
    virtual bitmap_info* create_bitmap_info_alpha(int width, int height,
                                                  const unsigned char* data) = 0;
    /// A bitmap of the image's pixels; the image stays the caller's.
    virtual bitmap_info* create_bitmap_info_rgb(image_rgb* image) = 0;
    virtual bitmap_info* create_bitmap_info_rgba(image_rgba* image) = 0;
    /// A bitmap decoded later from the encoded image file in data (copied as needed).
    virtual bitmap_info* create_bitmap_info_native(int width, int height, const membuf& data) = 0;

    /// Starts a frame: background colour, viewport (pixels) and the movie frame shown (twips).
    virtual void begin_display(rgba background, int viewportX0, int viewportY0, int viewportWidth,
                               int viewportHeight, float frameX0, float frameX1, float frameY0,
                               float frameY1) = 0;
    virtual void end_display() = 0;
    /// A SWF blend mode for what is drawn next.
    virtual void set_blend_mode(int blendMode) = 0;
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
};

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

}  // namespace render

}  // namespace quire
