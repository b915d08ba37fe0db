#pragma once

#include "quire/qu_string.h"
#include "quire/ref_counted.h"
#include "quire/texture_cache.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace quire
{

class bitmap_font_entity;
class bitmap_glyph_provider;
class bitmap_info;
class qu_file;
struct glyph_entity;
struct rect;

/// One decoded glyph cell: four bytes (R, G, B, A) a pixel, rows pitch bytes apart; the pixels
/// belong to the font and stay valid until its next decode.
struct bitmap_glyph_data
{
    int m_pitch = 0;
    int m_width = 0;
    int m_height = 0;
    const std::uint32_t* m_pixels = nullptr;
};

/// Where a bitmap glyph sits in its cell and how far it advances (pixels of the font size).
struct bitmap_glyph_metrics
{
    int m_x_offset = 0;
    int m_y_offset = 0;
    int m_width = 0;
    int m_height = 0;
    int m_advance = 0;
};

/// The four-bytes-per-pixel atlas of bitmap-font glyphs.
class bitmap_glyph_texture_cache : public texture_cache
{
public:
    bitmap_glyph_texture_cache(int width, int height);

    /// The atlas rectangle (pixels) of a glyph, decoded on a miss, emptying the atlas when it
    /// is full; bounds is left as it was when the glyph cannot be placed.
    void get_glyph_region(std::uint16_t code, bitmap_font_entity* entity, int fontSize,
                          rect& bounds);
    /// Decodes a glyph into a free rectangle; false when it cannot be decoded or placed.
    [[nodiscard]] bool add_glyph_region(std::uint16_t code, bitmap_font_entity* entity,
                                        int fontSize);
    static key make_key(std::uint16_t code, const bitmap_font_entity* entity, int fontSize);
};

/// A pre-rendered colour font read from a ".fnt" file. Main thread only.
class bitmap_font_entity : public ref_counted
{
public:
    bitmap_font_entity(bitmap_glyph_provider* provider, const char* fileName);
    ~bitmap_font_entity() override;

    /// Decodes one glyph; either output may be null. False for a code the font lacks, an empty
    /// record, a damaged record or a font whose file did not open.
    [[nodiscard]] virtual bool get_char_image(bitmap_glyph_data* data, std::uint16_t code,
                                              int fontSize, bitmap_glyph_metrics* metrics) = 0;
    /// The atlas texture holding the glyph with its bounds and advance (1024-unit em), or null.
    bitmap_info* get_char_image(std::uint16_t code, int fontSize, rect* bounds, float* advance);

    const qu_string& get_file_name() const { return m_file_name; }
    /// Line height in font units of the 1024-unit em divided by 20.
    float get_height() const { return m_height; }
    /// 1024 / (height x 20).
    float get_scale() const;

protected:
    bitmap_glyph_provider* m_provider;
    qu_string m_file_name;
    float m_height = 1.0f;

private:
    std::unordered_map<std::uint32_t, std::unique_ptr<glyph_entity>> m_glyphs;
};

/// Outcome of opening a ".fnt" file, for callers that want to know why a font has no glyphs.
enum class fnt_status
{
    OK,
    NOT_OPENED,
    TRUNCATED_HEADER,
    BAD_COUNT,
    BAD_CELL,
    ZERO_LINE_HEIGHT,
    BAD_OFFSETS
};

/// The ".fnt" reader: big-endian header, offset table and run-length pixel records, checked
/// against the file's size before use; a damaged file is logged once and gives no glyphs.
class default_bitmap_font_entity : public bitmap_font_entity
{
public:
    default_bitmap_font_entity(bitmap_glyph_provider* provider, const char* fileName);
    ~default_bitmap_font_entity() override;

    bool get_char_image(bitmap_glyph_data* data, std::uint16_t code, int fontSize,
                        bitmap_glyph_metrics* metrics) override;
    using bitmap_font_entity::get_char_image;
    fnt_status get_status() const { return m_status; }

private:
    fnt_status open_font();
    bool read_record(std::uint32_t start, std::uint32_t length);

    fnt_status m_status = fnt_status::NOT_OPENED;
    std::uint32_t m_count = 0;
    std::uint32_t m_cell_width = 0;
    std::uint32_t m_cell_height = 0;
    std::uint32_t m_y_offset = 0;
    std::uint32_t m_line_height = 0;
    std::uint32_t m_spacing = 0;
    std::uint32_t m_first_code = 0;
    std::uint32_t m_file_size = 0;
    std::vector<std::uint32_t> m_offsets;
    std::vector<std::uint32_t> m_pixels;
    std::vector<std::uint8_t> m_record;
    std::vector<std::uint8_t> m_font_data;
    std::unique_ptr<qu_file> m_file;
};

/// Finds the bitmap font of a font name and style through the game's font mapping and keeps
/// it; owns the atlas when both sizes are above 0. Main thread only.
class bitmap_glyph_provider
{
public:
    bitmap_glyph_provider(int atlasWidth, int atlasHeight, bool inMemoryFonts);
    virtual ~bitmap_glyph_provider();
    bitmap_glyph_provider(const bitmap_glyph_provider&) = delete;
    bitmap_glyph_provider& operator=(const bitmap_glyph_provider&) = delete;

    /// The bitmap font of a name and style, or null when the name maps to no ".fnt" file.
    /// Owned by the provider.
    bitmap_font_entity* get_font_entity(const char* name, bool bold, bool italic);
    bitmap_glyph_texture_cache* get_texture_cache() const { return m_atlas.get(); }
    /// The atlas, or null (logged once per provider) when it was made without one.
    bitmap_glyph_texture_cache* require_texture_cache();
    bool is_in_memory() const { return m_in_memory_fonts; }
    /// Drops every font and empties the atlas.
    void reset();

protected:
    /// A new font entity for file.
    virtual bitmap_font_entity* get_font_entity_impl(const char* fileName) = 0;

private:
    std::unordered_map<std::string, smart_ptr<bitmap_font_entity>> m_fonts;
    bool m_in_memory_fonts;
    bool m_reported_no_atlas = false;
    std::unique_ptr<bitmap_glyph_texture_cache> m_atlas;
};

/// The provider reading ".fnt" files with default_bitmap_font_entity.
class default_bitmap_glyph_provider : public bitmap_glyph_provider
{
public:
    using bitmap_glyph_provider::bitmap_glyph_provider;

protected:
    bitmap_font_entity* get_font_entity_impl(const char* fileName) override;
};

}  // namespace quire
