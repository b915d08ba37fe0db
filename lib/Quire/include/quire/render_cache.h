#pragma once

#include "quire/array.h"
#include "quire/value_types.h"

#include <cstdint>

namespace quire
{

class bitmap_info;
class character;

/// The quads a text field drew, kept so that the text is drawn again without laying it out:
/// per entry a bitmap, a colour and its ranges of vertices and indices. Valid while the glyph
/// caches it drew from are unchanged. Main thread only.
class render_cache
{
public:
    struct entry
    {
        bitmap_info* m_bitmap = nullptr;  ///< not owned: the glyph cache keeps it
        rgba m_color;
        int m_first_vertex = 0;
        int m_vertex_count = 0;
        int m_first_index = 0;
        int m_index_count = 0;
    };

    struct position
    {
        float m_x = 0.0f;
        float m_y = 0.0f;
        float m_z = 0.0f;
    };

    struct tex_coord
    {
        float m_u = 0.0f;
        float m_v = 0.0f;
    };

    /// Empties the cache, keeping its storage.
    void clear();
    /// Appends one entry: vertexCount positions (x, y, z floats) and texture coordinates (u, v
    /// floats) read with the given strides in bytes, and indexCount indices relative to the
    /// entry's first vertex.
    void record(bitmap_info* bitmap, const void* positions, int positionStride,
                const void* texCoords, int texCoordStride, rgba color, int vertexCount,
                const std::uint16_t* indices, int indexCount);
    /// Whether the glyph caches of the character's player are unchanged since the last test;
    /// refreshes the character's world transforms. A fresh cache is invalid at its first test.
    bool is_valid(character* instance);

    const array<entry>& get_entries() const { return m_entries; }
    const array<position>& get_positions() const { return m_positions; }
    const array<tex_coord>& get_tex_coords() const { return m_tex_coords; }
    const array<std::uint16_t>& get_indices() const { return m_indices; }

private:
    std::int32_t m_generations[4] = {-1, -1, -1, -1};
    array<entry> m_entries;
    array<position> m_positions;
    array<tex_coord> m_tex_coords;
    array<std::uint16_t> m_indices;
};

}  // namespace quire
