#pragma once

namespace quire
{

class bitmap_info;
class image_rgb;
class image_rgba;
class membuf;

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

}  // namespace render

}  // namespace quire
