#pragma once

#include "quire/ref_counted.h"

#include <cstdint>

namespace ferrix::video
{
class ITexture;
}  // namespace ferrix::video

namespace quire
{

/// A bitmap as the renderer keeps it. The base does nothing and is 0 by 0: it stands in when
/// no renderer is registered.
class bitmap_info : public ref_counted
{
public:
    virtual void layout() {}
    virtual void unlayout() {}
    /// Texture filters, the engine's filter types one to one.
    enum filter_mode
    {
        FILTER_NEAREST = 0,
        FILTER_LINEAR = 1,
        FILTER_NEAREST_MIPMAP_NEAREST = 2,
        FILTER_LINEAR_MIPMAP_NEAREST = 3,
        FILTER_NEAREST_MIPMAP_LINEAR = 4,
        FILTER_LINEAR_MIPMAP_LINEAR = 5
    };

    virtual void activate() {}
    /// Whether the pixels may be written through lock.
    virtual void set_writable(bool) {}
    /// The pixels for writing, or null.
    virtual std::uint8_t* lock() { return nullptr; }
    virtual void unlock() {}
    /// Shows texture (an engine texture the caller keeps alive) instead of the bitmap's own.
    virtual void set_texture(ferrix::video::ITexture*) {}
    virtual int get_width() const { return 0; }
    virtual int get_height() const { return 0; }
    virtual void set_min_filter(filter_mode) {}
    virtual void set_mag_filter(filter_mode) {}
    virtual bool is_layout() const { return false; }
    virtual int get_internal_width() const { return get_width(); }
    virtual int get_internal_height() const { return get_height(); }
    /// The engine texture drawn, or null before layout or without one; not owned.
    virtual ferrix::video::ITexture* get_texture() const { return nullptr; }
};

}  // namespace quire
