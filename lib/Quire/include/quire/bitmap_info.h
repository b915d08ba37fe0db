#pragma once

#include "quire/ref_counted.h"

#include <cstdint>

namespace quire
{

/// A bitmap as the renderer keeps it. The base does nothing and is 0 by 0: it stands in when
/// no renderer is registered.
class bitmap_info : public ref_counted
{
public:
    virtual void layout() {}
    virtual void unlayout() {}
    virtual void activate() {}
    virtual std::uint8_t* lock() { return nullptr; }
    virtual void unlock() {}
    virtual int get_width() const { return 0; }
    virtual int get_height() const { return 0; }
    virtual bool is_layout() const { return false; }
    virtual int get_internal_width() const { return get_width(); }
    virtual int get_internal_height() const { return get_height(); }
};

}  // namespace quire
