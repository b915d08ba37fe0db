// The glyph atlas. Free rectangles are never merged: a guillotine cut leaves the right part and
// the part below on the free list, and only a reset makes the atlas whole again. Stamps are set
// when a glyph is added and never renewed by a hit, so the victim of an eviction is simply the
// glyph added longest ago.
#include "quire/texture_cache.h"

#include "quire/bitmap_glyph_provider.h"
#include "quire/bitmap_info.h"
#include "quire/glyph_provider.h"
#include "quire/image.h"
#include "quire/player_context.h"
#include "quire/render_handler.h"
#include "quire/value_types.h"

#include <cstring>
#include <limits>
#include <memory>

namespace quire
{

namespace
{

int blocks_of(int pixels)
{
    return pixels / texture_cache::BLOCK_PX;
}

}  // namespace

std::size_t texture_cache::key_hash::operator()(const key& k) const
{
    // FNV-1a over the key's 16 bytes.
    unsigned char bytes[sizeof(key)];
    std::memcpy(bytes, &k, sizeof(key));
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char b : bytes)
    {
        h = (h ^ b) * 1099511628211ULL;
    }
    return static_cast<std::size_t>(h);
}

texture_cache::texture_cache(int width, int height, int bytesPerPixel, bool renderTarget)
    : m_bytes_per_pixel(bytesPerPixel == 4 ? 4 : 1)
{
    get_region_size_requirement(width, height);
    m_width = width;
    m_height = height;
    if (m_bytes_per_pixel == 1)
    {
        m_bitmap = render::create_bitmap_info_alpha(width, height, nullptr);
    }
    else if (renderTarget && get_render_handler() != nullptr)
    {
        m_bitmap = get_render_handler()->create_bitmap_info_target(width, height);
    }
    else
    {
        std::unique_ptr<image_rgba> cleared(create_rgba(width, height));
        if (cleared != nullptr)
        {
            std::memset(cleared->m_data, 0, static_cast<std::size_t>(cleared->m_pitch) * height);
        }
        m_bitmap = cleared != nullptr ? render::create_bitmap_info_rgba(cleared.get())
                                      : render::create_bitmap_info_empty();
    }
    m_bitmap->set_writable(true);
    reset();
}

texture_cache::~texture_cache()
{
    unlock();
}

// ---- Lifetime of the contents ----

void texture_cache::reset()
{
    m_used.clear();
    m_free.clear();
    ++m_timestamp;
    set_generation(m_timestamp);
    if (m_locked_pixels != nullptr)
    {
        std::memset(m_locked_pixels, 0,
                    static_cast<std::size_t>(m_bytes_per_pixel) * m_width * m_height);
    }
    m_regions.assign(static_cast<std::size_t>(blocks_of(m_width)) * blocks_of(m_height), region{});
    m_regions[0].m_width = blocks_of(m_width);
    m_regions[0].m_height = blocks_of(m_height);
    m_free.push_back(&m_regions[0]);
}

std::uint8_t* texture_cache::lock()
{
    if (m_locked_pixels == nullptr)
    {
        m_locked_pixels = m_bitmap->lock();
        if (m_locked_pixels != nullptr && m_used.empty())
        {
            std::memset(m_locked_pixels, 0,
                        static_cast<std::size_t>(m_bytes_per_pixel) * m_width * m_height);
        }
    }
    return m_locked_pixels;
}

void texture_cache::unlock()
{
    if (m_locked_pixels != nullptr)
    {
        m_bitmap->unlock();
        m_locked_pixels = nullptr;
    }
}

void texture_cache::unlock_all(player_context* context)
{
    if (context == nullptr)
    {
        return;
    }
    if (bitmap_glyph_provider* bitmaps = context->get_bitmap_glyph_provider())
    {
        if (bitmaps->get_texture_cache() != nullptr)
        {
            bitmaps->get_texture_cache()->unlock();
        }
    }
    if (glyph_provider* glyphs = context->get_glyph_provider())
    {
        if (glyphs->get_texture_cache() != nullptr)
        {
            glyphs->get_texture_cache()->unlock();
        }
    }
}

std::uint64_t texture_cache::get_generation() const
{
    return (static_cast<std::uint64_t>(m_generation[1]) << 32) | m_generation[0];
}

void texture_cache::set_generation(std::uint64_t value)
{
    m_generation[0] = static_cast<std::uint32_t>(value);
    m_generation[1] = static_cast<std::uint32_t>(value >> 32);
}

// ---- Regions ----

void texture_cache::get_region_size_requirement(int& width, int& height)
{
    for (int* value : {&width, &height})
    {
        // Sizes past the largest block multiple cannot fit any atlas; they stay too large.
        constexpr int LARGEST = std::numeric_limits<int>::max() / BLOCK_PX * BLOCK_PX;
        *value = *value < BLOCK_PX  ? BLOCK_PX
                 : *value > LARGEST ? LARGEST
                                    : (*value + BLOCK_PX - 1) / BLOCK_PX * BLOCK_PX;
    }
}

texture_cache::region* texture_cache::find_available_region(int width, int height)
{
    const int w = blocks_of(width);
    const int h = blocks_of(height);
    std::size_t kept = m_free.size();
    for (std::size_t i = 0; i < m_free.size(); ++i)
    {
        const region* candidate = m_free[i];
        if (candidate->m_width < w || candidate->m_height < h)
        {
            continue;
        }
        if (kept == m_free.size() || candidate->m_width < m_free[kept]->m_width ||
            candidate->m_height < m_free[kept]->m_height)
        {
            kept = i;
        }
    }
    if (kept == m_free.size())
    {
        return nullptr;
    }
    region* found = m_free[kept];
    m_free.erase(m_free.begin() + static_cast<std::ptrdiff_t>(kept));
    if (found->m_width > w || found->m_height > h)
    {
        subdivide_region(found, w, h);
    }
    return found;
}

texture_cache::region* texture_cache::find_used_region(int width, int height)
{
    const int w = blocks_of(width);
    const int h = blocks_of(height);
    auto victim = m_used.end();
    for (auto it = m_used.begin(); it != m_used.end(); ++it)
    {
        const region* candidate = it->second;
        if (candidate->m_width >= w && candidate->m_height >= h &&
            (victim == m_used.end() || candidate->m_stamp < victim->second->m_stamp))
        {
            victim = it;
        }
    }
    if (victim == m_used.end())
    {
        return nullptr;
    }
    region* found = victim->second;
    m_used.erase(victim);
    if (found->m_width > w || found->m_height > h)
    {
        subdivide_region(found, w, h);
    }
    set_generation(m_timestamp);
    return found;
}

void texture_cache::subdivide_region(region* target, int width, int height)
{
    const int index = index_of(target);
    const int columns = blocks_of(m_width);
    if (target->m_width > width)
    {
        region& right = m_regions[static_cast<std::size_t>(index + width)];
        right = region{0, target->m_width - width, height};
        m_free.push_back(&right);
    }
    if (target->m_height > height)
    {
        region& below = m_regions[static_cast<std::size_t>(index + height * columns)];
        below = region{0, target->m_width, target->m_height - height};
        m_free.push_back(&below);
    }
    target->m_width = width;
    target->m_height = height;
}

void texture_cache::get_region_bounds(const region* target, rect& bounds) const
{
    const int columns = blocks_of(m_width);
    const int index = index_of(target);
    const float x = static_cast<float>(index % columns * BLOCK_PX);
    const float y = static_cast<float>(index / columns * BLOCK_PX);
    bounds.m_x_min = x;
    bounds.m_x_max = x + static_cast<float>(target->m_width * BLOCK_PX);
    bounds.m_y_min = y;
    bounds.m_y_max = y + static_cast<float>(target->m_height * BLOCK_PX);
}

int texture_cache::index_of(const region* target) const
{
    return static_cast<int>(target - m_regions.data());
}

// ---- Glyphs ----

const texture_cache::region* texture_cache::find_key(const key& k) const
{
    const auto found = m_used.find(k);
    return found == m_used.end() ? nullptr : found->second;
}

bool texture_cache::lookup(const key& k, rect& bounds) const
{
    const region* found = find_key(k);
    if (found == nullptr)
    {
        return false;
    }
    get_region_bounds(found, bounds);
    return true;
}

std::uint8_t* texture_cache::claim_region(region* target, const key& k, int* pitch)
{
    // Mapped before the key goes in, so a first glyph finds the atlas cleared.
    std::uint8_t* pixels = lock();
    target->m_stamp = m_timestamp++;
    m_used[k] = target;
    *pitch = m_width * m_bytes_per_pixel;
    if (pixels == nullptr)
    {
        return nullptr;
    }
    const int columns = blocks_of(m_width);
    const int index = index_of(target);
    std::uint8_t* topLeft =
        pixels + static_cast<std::size_t>(index / columns * BLOCK_PX) * *pitch +
        static_cast<std::size_t>(index % columns * BLOCK_PX) * m_bytes_per_pixel;
    const std::size_t rowBytes =
        static_cast<std::size_t>(target->m_width) * BLOCK_PX * m_bytes_per_pixel;
    for (int y = 0; y < target->m_height * BLOCK_PX; ++y)
    {
        std::memset(topLeft + static_cast<std::size_t>(y) * *pitch, 0, rowBytes);
    }
    return topLeft;
}

}  // namespace quire
