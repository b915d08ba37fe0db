#pragma once

#include "quire/membuf.h"
#include "quire/qu_string.h"
#include "quire/ref_counted.h"
#include "quire/texture_cache.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace quire
{

class bitmap_info;
class glyph_provider;
struct rect;

/// The placement of one cached glyph: its own texture (only without an atlas), its advance in
/// units of a 1024-unit em and its bounds relative to the texture rectangle it occupies.
struct glyph_entity
{
    smart_ptr<bitmap_info> m_bitmap;
    float m_advance = 0.0f;
    float m_x_min = 0.0f;
    float m_x_max = 0.0f;
    float m_y_min = 0.0f;
    float m_y_max = 0.0f;
};

/// One opened TrueType file, shared by every style key that maps to it, with the placement of
/// each glyph asked so far by code and size. Main thread only.
class face_entity : public ref_counted
{
public:
    /// Takes face (closed with the entity) and, for in-memory faces, the bytes it reads from.
    face_entity(const char* fileName, FT_FaceRec_* face, std::unique_ptr<membuf> data);
    ~face_entity() override;

    const qu_string& get_file_name() const { return m_file_name; }
    /// The FreeType face; owned by the entity.
    FT_FaceRec_* get_face() const { return m_face; }
    std::unordered_map<std::uint32_t, glyph_entity>& get_glyphs() { return m_glyphs; }

private:
    qu_string m_file_name;
    std::unique_ptr<membuf> m_data;
    FT_FaceRec_* m_face;
    std::unordered_map<std::uint32_t, glyph_entity> m_glyphs;
};

/// The one-byte-per-pixel atlas of TrueType glyphs, with their outlined and blurred variants.
class glyph_texture_cache : public texture_cache
{
public:
    /// Outline radius and blurs in font-size pixels; all 0 for plain text.
    struct filter_info
    {
        std::uint8_t m_outline = 0;
        std::uint8_t m_blur_x = 0;
        std::uint8_t m_blur_y = 0;
    };

    /// An atlas of width x height drawing provider's faces (not owned; outlives the atlas).
    glyph_texture_cache(int width, int height, glyph_provider* provider);

    /// The atlas rectangle (pixels) of a glyph, rendered on a miss, evicting or emptying the
    /// atlas when it is full; bounds is left as it was when the glyph cannot be placed.
    void get_glyph_region(std::uint16_t code, face_entity* face, int fontSize,
                          const filter_info& filter, rect& bounds);
    /// Renders a glyph with its filter into a free rectangle, or into the one added longest ago
    /// with takeUsed; false when FreeType fails or no rectangle is found.
    [[nodiscard]] bool add_glyph_region(std::uint16_t code, face_entity* face, int fontSize,
                                        const filter_info& filter, bool takeUsed);
    static key make_key(std::uint16_t code, const face_entity* face, int fontSize,
                        const filter_info& filter);

private:
    std::vector<std::uint8_t> m_scratch;
    glyph_provider* m_provider;
};

/// Draws device-font text: maps a font name and style to a TrueType file, opens it once with
/// FreeType and renders characters at a pixel size into the shared atlas (or, without one, into
/// a texture per glyph). A FreeType start-up failure leaves the provider without text. Main
/// thread only.
class glyph_provider
{
public:
    /// An atlas is made when both sizes are above 0. inMemoryFaces: fonts are read whole
    /// through the player's file callbacks and opened from memory.
    glyph_provider(int atlasWidth, int atlasHeight, bool inMemoryFaces, float scale);
    ~glyph_provider();
    glyph_provider(const glyph_provider&) = delete;
    glyph_provider& operator=(const glyph_provider&) = delete;

    /// Whether FreeType started; without it every request answers null.
    bool is_ready() const { return m_library != nullptr; }
    /// The face for a font and style, opened on first use; null (logged once per key) when the
    /// name has no file or FreeType cannot open it. Owned by the provider.
    face_entity* get_face_entity(const char* name, bool bold, bool italic);
    /// The texture holding the glyph (the atlas, or the glyph's own texture) with its bounds and
    /// advance (1024-unit em); null when there is no face or FreeType cannot load the code.
    bitmap_info* get_char_image(std::uint16_t code, const char* name, bool bold, bool italic,
                                int fontSize, rect* bounds, float* advance);
    /// The atlas, or null; owned by the provider.
    glyph_texture_cache* get_texture_cache() const { return m_atlas.get(); }
    float get_scale() const { return m_scale; }
    /// Drops every face and empties the atlas.
    void reset();

private:
    FT_LibraryRec_* m_library = nullptr;
    float m_scale;
    bool m_in_memory_faces;
    std::unordered_map<std::string, smart_ptr<face_entity>> m_faces;
    std::unique_ptr<glyph_texture_cache> m_atlas;
};

/// The file of a font name and style: the game's mapping first, then the system Times New
/// Roman files for names containing it; false when there is none.
[[nodiscard]] bool get_fontfile(const char* name, qu_string& file, bool bold, bool italic);

/// An alpha image with power-of-two sides (at least 4 wide) holding width x rows coverage
/// bytes of a rendered glyph whose rows are pitch bytes apart.
bitmap_info* draw_bitmap(const std::uint8_t* buffer, int width, int rows, int pitch);

}  // namespace quire
