#include "quire/render_cache.h"

#include "quire/character.h"
#include "quire/player.h"

#include <cstring>

namespace quire
{

namespace
{

template <class T>
T read_at(const void* base, int stride, int index, int offsetInElement)
{
    T value;
    std::memcpy(&value,
                static_cast<const unsigned char*>(base) +
                    static_cast<std::ptrdiff_t>(stride) * index + offsetInElement,
                sizeof(T));
    return value;
}

}  // namespace

void render_cache::clear()
{
    m_entries.resize(0);
    m_positions.resize(0);
    m_tex_coords.resize(0);
    m_indices.resize(0);
}

void render_cache::record(bitmap_info* bitmap, const void* positions, int positionStride,
                          const void* texCoords, int texCoordStride, rgba color, int vertexCount,
                          const std::uint16_t* indices, int indexCount)
{
    entry added;
    added.m_bitmap = bitmap;
    added.m_color = color;
    added.m_first_vertex = m_positions.size();
    added.m_vertex_count = vertexCount;
    added.m_first_index = m_indices.size();
    added.m_index_count = indexCount;
    m_entries.push_back(added);
    for (int i = 0; i < vertexCount; ++i)
    {
        position p;
        p.m_x = read_at<float>(positions, positionStride, i, 0);
        p.m_y = read_at<float>(positions, positionStride, i, sizeof(float));
        p.m_z = read_at<float>(positions, positionStride, i, 2 * sizeof(float));
        m_positions.push_back(p);
        tex_coord t;
        t.m_u = read_at<float>(texCoords, texCoordStride, i, 0);
        t.m_v = read_at<float>(texCoords, texCoordStride, i, sizeof(float));
        m_tex_coords.push_back(t);
    }
    m_indices.append(indices, indexCount);
}

bool render_cache::is_valid(character* instance)
{
    instance->get_world_cxform();
    instance->get_world_matrix();
    player* owner = instance->get_player();
    if (owner == nullptr)
    {
        return true;
    }
    bool changed = false;
    for (int cache = 0; cache < player::GLYPH_CACHE_COUNT; ++cache)
    {
        const std::uint32_t* pair = owner->get_glyph_cache_generations(cache);
        std::int32_t* stored = m_generations + 2 * cache;
        if (pair == nullptr || (static_cast<std::int32_t>(pair[0]) == stored[0] &&
                                static_cast<std::int32_t>(pair[1]) == stored[1]))
        {
            continue;
        }
        stored[0] = static_cast<std::int32_t>(pair[0]);
        stored[1] = static_cast<std::int32_t>(pair[1]);
        if (cache == 1)
        {
            return false;
        }
        changed = true;
    }
    return !changed;
}

}  // namespace quire
