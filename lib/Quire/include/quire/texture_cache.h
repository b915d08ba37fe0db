#pragma once

#include "quire/ref_counted.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace quire
{

class bitmap_info;
class player_context;
struct rect;

/// A glyph atlas: one texture cut into 16-pixel blocks, each glyph a rectangle of whole blocks
/// found among the free rectangles by a guillotine split. When nothing is free the glyph added
/// longest ago gives up its rectangle; when even that fails the atlas is emptied. A generation
/// changes with every eviction and reset so recorded text draws know to rebuild. Main thread only.
class texture_cache
{
public:
    static constexpr int BLOCK_PX = 16;

    /// One rectangle of blocks, represented by its top-left block.
    struct region
    {
        std::uint64_t m_stamp = 0;  ///< the timestamp when it last received a glyph
        int m_width = 0;            ///< blocks
        int m_height = 0;           ///< blocks
    };

    /// 16 bytes naming one glyph image: provider entity (identity only), code in the low 16
    /// bits and the low 8 bits of the font size in bits 16 to 23, and the filter bytes.
    struct key
    {
        const void* m_entity = nullptr;
        std::uint32_t m_code_size = 0;
        std::uint32_t m_filter = 0;

        bool operator==(const key& other) const = default;
    };

    /// An atlas of width x height pixels (rounded to whole blocks) of 1 (alpha) or 4 (RGBA)
    /// bytes per pixel, or a render target; the texture comes from the registered renderer.
    texture_cache(int width, int height, int bytesPerPixel, bool renderTarget);
    virtual ~texture_cache();
    texture_cache(const texture_cache&) = delete;
    texture_cache& operator=(const texture_cache&) = delete;

    /// Empties the atlas: one free rectangle, a new generation, cleared pixels when locked.
    void reset();
    /// Maps the texture pixels for writing (cleared when no glyph is held); null when the
    /// texture cannot be mapped.
    std::uint8_t* lock();
    /// Unmaps the texture when mapped.
    void unlock();
    /// Unmaps the atlases of both glyph providers of context (null: nothing).
    static void unlock_all(player_context* context);

    /// Rounds a pixel size up to whole blocks, at least one block each way.
    static void get_region_size_requirement(int& width, int& height);
    /// A free rectangle for a rounded pixel size, cut to it and taken off the free list; null
    /// when none fits.
    region* find_available_region(int width, int height);
    /// The used rectangle added longest ago that is large enough, forgotten and cut to size;
    /// the generation moves. Null when none is large enough.
    region* find_used_region(int width, int height);
    /// Cuts region (width and height in blocks) down, the rest joining the free list.
    void subdivide_region(region* target, int width, int height);
    /// The rectangle's pixel bounds in the atlas.
    void get_region_bounds(const region* target, rect& bounds) const;

    /// The atlas texture (owned by the atlas).
    bitmap_info* get_bitmap() const { return m_bitmap.get(); }
    int get_width() const { return m_width; }
    int get_height() const { return m_height; }
    int get_bytes_per_pixel() const { return m_bytes_per_pixel; }
    bool is_locked() const { return m_locked_pixels != nullptr; }
    std::uint64_t get_generation() const;
    /// The generation as two 32-bit words, low first, for the player's recorded draws; valid
    /// while the atlas lives.
    const std::uint32_t* get_generation_words() const { return m_generation; }
    int get_free_count() const { return static_cast<int>(m_free.size()); }
    int get_used_count() const { return static_cast<int>(m_used.size()); }
    /// The rectangle holding k, or null.
    const region* find_key(const key& k) const;

protected:
    /// Gives region the next stamp, records it under k, clears it and returns its top-left
    /// pixel (null when the atlas cannot be mapped); pitch receives the row length in bytes.
    std::uint8_t* claim_region(region* target, const key& k, int* pitch);
    /// Writes the bounds of k's rectangle; false when the atlas does not hold it.
    bool lookup(const key& k, rect& bounds) const;

private:
    struct key_hash
    {
        std::size_t operator()(const key& k) const;
    };

    int index_of(const region* target) const;
    void set_generation(std::uint64_t value);

    std::uint64_t m_timestamp = 0;
    std::uint32_t m_generation[2] = {0, 0};
    std::vector<region> m_regions;
    std::vector<region*> m_free;
    std::unordered_map<key, region*, key_hash> m_used;
    smart_ptr<bitmap_info> m_bitmap;
    int m_width = 0;
    int m_height = 0;
    int m_bytes_per_pixel = 1;
    std::uint8_t* m_locked_pixels = nullptr;
};

}  // namespace quire
