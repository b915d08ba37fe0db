#pragma once

#include "quire/bitmap_info.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>

namespace ferrix::video
{
class CImage;
class IRenderTarget;
class ITexture;
class IVideoDriver;
}  // namespace ferrix::video

namespace quire
{

class image_rgb;
class image_rgba;
class membuf;

/// A flash bitmap backed by an engine texture. It holds its pixels (or its encoded image file)
/// until first drawn, and only then becomes a texture of the driver's texture manager, so
/// bitmaps a movie never shows cost no texture memory. Main thread only.
class bitmap_info_ogl : public bitmap_info
{
public:
    /// An empty 0 x 0 bitmap.
    explicit bitmap_info_ogl(ferrix::video::IVideoDriver* driver);
    /// A width x height bitmap decoded at layout from a copy of the encoded image file data.
    /// Bitmaps that become textures carry a serial, unique per renderer, that names the texture.
    bitmap_info_ogl(ferrix::video::IVideoDriver* driver, int width, int height, const membuf& data,
                    std::uint32_t serial);
    /// Shows texture (not owned) at its size.
    bitmap_info_ogl(ferrix::video::IVideoDriver* driver, ferrix::video::ITexture* texture);
    /// Copies of the image's pixels; the image stays the caller's.
    bitmap_info_ogl(ferrix::video::IVideoDriver* driver, const image_rgba& image,
                    std::uint32_t serial);
    bitmap_info_ogl(ferrix::video::IVideoDriver* driver, const image_rgb& image,
                    std::uint32_t serial);
    /// A width x height alpha bitmap (both above 0), filled from data when it is not null.
    bitmap_info_ogl(ferrix::video::IVideoDriver* driver, int width, int height,
                    const unsigned char* alpha, std::uint32_t serial);
    /// A width x height bitmap to draw into: a texture "quire_target" with a render target.
    bitmap_info_ogl(ferrix::video::IVideoDriver* driver, int width, int height);
    ~bitmap_info_ogl() override;

    /// Makes the texture from the pixels or the encoded file; nothing once there is one.
    void layout() override;
    void unlayout() override;
    void set_writable(bool writable) override;
    /// Lays out, then maps the texture for writing; null when there is no texture.
    std::uint8_t* lock() override;
    void unlock() override;
    void set_texture(ferrix::video::ITexture* texture) override;
    int get_width() const override { return m_width; }
    int get_height() const override { return m_height; }
    void set_min_filter(filter_mode mode) override;
    void set_mag_filter(filter_mode mode) override;
    bool is_layout() const override;
    int get_internal_width() const override;
    int get_internal_height() const override;

    /// Lets the texture go (removed from the texture manager when this bitmap made it), the
    /// render target and the encoded file.
    void release();
    ferrix::video::ITexture* get_texture() const override;
    /// The render target of a target bitmap, or null; not owned.
    ferrix::video::IRenderTarget* get_render_target() const;

private:
    void apply_filters();

    bool m_writable = false;
    bool m_owns_texture = false;
    /// Set when the encoded image could not be decoded: the bitmap shows nothing.
    bool m_damaged = false;
    boost::intrusive_ptr<ferrix::video::ITexture> m_texture;
    boost::intrusive_ptr<ferrix::video::IRenderTarget> m_render_target;
    boost::intrusive_ptr<ferrix::video::CImage> m_image;
    std::unique_ptr<membuf> m_native_data;
    int m_width = 0;
    int m_height = 0;
    std::uint32_t m_serial = 0;
    boost::intrusive_ptr<ferrix::video::IVideoDriver> m_driver;
    filter_mode m_min_filter = FILTER_LINEAR;
    filter_mode m_mag_filter = FILTER_LINEAR;
};

}  // namespace quire
