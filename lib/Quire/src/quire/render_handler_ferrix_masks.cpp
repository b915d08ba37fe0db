// Masks on the depth buffer, without a stencil buffer. Each mask is written into the depth
// buffer at a depth of its own (colour writes off) and the masked content is drawn at that
// depth with the depth test Equal. A nested mask is intersected on the CPU with the enclosing
// one, triangle by triangle, so its depth only covers the common area. Depths only grow within
// a display, so when a nested mask ends the enclosing area is written again at the newest depth.
#include "quire/render_handler_ferrix.h"
#include "triangle_intersector.h"

#include <algorithm>
#include <cassert>

namespace quire
{

namespace
{

using namespace ferrix::video;

constexpr float MASK_DEPTH_STEP = 0.001f;
// Whole triangles per chunk, so that a flush between chunks cannot split one.
constexpr int CHUNK_VERTICES = 255;

point at(const Vertex& v)
{
    return point{v.m_x, v.m_y};
}

/// Whether the boxes around two triangles are apart: then they share no area, and the costly
/// intersection is not tried.
bool apart(const point* a, const point* b)
{
    const auto [aLeft, aRight] = std::minmax({a[0].m_x, a[1].m_x, a[2].m_x});
    const auto [bLeft, bRight] = std::minmax({b[0].m_x, b[1].m_x, b[2].m_x});
    if (aRight < bLeft || bRight < aLeft)
    {
        return true;
    }
    const auto [aTop, aBottom] = std::minmax({a[0].m_y, a[1].m_y, a[2].m_y});
    const auto [bTop, bBottom] = std::minmax({b[0].m_y, b[1].m_y, b[2].m_y});
    return aBottom < bTop || bBottom < aTop;
}

}  // namespace

void render_handler_ferrix::begin_submit_mask()
{
    m_batcher.flush();
    m_batcher.setBlendMode(BufferedRenderer::MASK_SLOT);
    ++m_mask_level;
    m_mask_depth += MASK_DEPTH_STEP;
    if (static_cast<int>(m_mask_lists.size()) < m_mask_level)
    {
        m_mask_lists.emplace_back();
    }
    m_batcher.applyMaskState(BufferedRenderer::MASK_SUBMIT);
}

void render_handler_ferrix::end_submit_mask()
{
    if (m_mask_level > 1)
    {
        render_mask_intersection();
    }
    m_batcher.flush();
    m_batcher.setBlendMode(0);
    m_batcher.applyMaskState(BufferedRenderer::MASK_INSIDE);
}

void render_handler_ferrix::disable_mask()
{
    m_batcher.flush();
    assert(m_mask_level > 0 && "m_mask_level > 0");
    if (m_mask_level <= 0)
    {
        return;
    }
    --m_mask_level;
    m_batcher.applyMaskState(BufferedRenderer::MASK_NONE);
    m_mask_lists[m_mask_level].clear();
    if (m_mask_level > 0)
    {
        // The enclosing mask is written again at the current depth, or the content still to
        // come inside it would fail the Equal test.
        m_batcher.applyMaskState(BufferedRenderer::MASK_SUBMIT);
        render_mask_intersection();
        m_batcher.applyMaskState(BufferedRenderer::MASK_INSIDE);
    }
}

bool render_handler_ferrix::process_mask_intersection(const Vertex* vertices, int vertexCount,
                                                      const std::uint16_t* indices, int indexCount,
                                                      E_PRIMITIVE_TYPE type)
{
    if (m_mask_level <= 0 || m_batcher.getBlendMode() != BufferedRenderer::MASK_SLOT ||
        vertexCount <= 2)
    {
        return false;
    }
    m_scratch_points.clear();
    if (type == EPT_TRIANGLE_STRIP)
    {
        for (int j = 2; j < vertexCount; ++j)
        {
            m_scratch_points.push_back(at(vertices[j - 2]));
            m_scratch_points.push_back(at(vertices[j - 1]));
            m_scratch_points.push_back(at(vertices[j]));
        }
    }
    else if (indices != nullptr)
    {
        for (int i = 0; i + 2 < indexCount; i += 3)
        {
            // A triangle with an index past the vertices is a caller's fault: it is left out.
            if (indices[i] < vertexCount && indices[i + 1] < vertexCount &&
                indices[i + 2] < vertexCount)
            {
                m_scratch_points.insert(m_scratch_points.end(),
                                        {at(vertices[indices[i]]), at(vertices[indices[i + 1]]),
                                         at(vertices[indices[i + 2]])});
            }
        }
    }
    else
    {
        for (int i = 0; i + 2 < vertexCount; i += 3)
        {
            m_scratch_points.insert(m_scratch_points.end(),
                                    {at(vertices[i]), at(vertices[i + 1]), at(vertices[i + 2])});
        }
    }

    std::vector<point>& level = m_mask_lists[m_mask_level - 1];
    if (m_mask_level == 1)
    {
        level.insert(level.end(), m_scratch_points.begin(), m_scratch_points.end());
        return false;
    }
    const std::vector<point>& outer = m_mask_lists[m_mask_level - 2];
    std::vector<point> common;
    for (std::size_t t = 0; t + 2 < m_scratch_points.size(); t += 3)
    {
        for (std::size_t o = 0; o + 2 < outer.size(); o += 3)
        {
            if (apart(&m_scratch_points[t], &outer[o]))
            {
                continue;
            }
            intersect_triangles(&m_scratch_points[t], &outer[o], &common);
            for (std::size_t p = 0; p + 2 < common.size(); ++p)
            {
                level.insert(level.end(), {common[p], common[p + 1], common[p + 2]});
            }
        }
    }
    return true;
}

void render_handler_ferrix::render_mask_intersection()
{
    m_batcher.setTexture(blank_texture());
    ensure_scratch(CHUNK_VERTICES);
    const std::vector<point>& level = m_mask_lists[m_mask_level - 1];
    int filled = 0;
    for (std::size_t i = 0; i < level.size(); ++i)
    {
        Vertex& v = m_scratch[filled++];
        v = Vertex{};
        v.m_x = level[i].m_x;
        v.m_y = level[i].m_y;
        v.m_z = m_mask_depth;
        if (filled == CHUNK_VERTICES || i + 1 == level.size())
        {
            m_batcher.queueBuffer(m_scratch.data(), filled, EPT_TRIANGLES);
            filled = 0;
        }
    }
    m_batcher.flush();
}

}  // namespace quire
