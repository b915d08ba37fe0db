// Masks on the stencil buffer. At each pixel the stencil counts the active masks that cover it,
// up from the value the display cleared it to. A mask at level L is drawn without colour where
// the stencil holds L - 1 and adds one there, so it covers only what the enclosing masks cover;
// its content is drawn where the stencil holds L. When the mask ends, its shape is drawn again
// taking one away where the stencil holds L, which gives the enclosing level its area back. A
// mask thus costs two draws of its own triangles however deep it is nested, and its shape is
// kept (as plain points) only for that second draw.
#include "quire/render_handler_ferrix.h"

#include <cassert>

namespace quire
{

namespace
{

using namespace ferrix::video;

// Whole triangles per chunk, so that a flush between chunks cannot split one.
constexpr int CHUNK_VERTICES = 255;

point at(const Vertex& v)
{
    return point{v.m_x, v.m_y};
}

}  // namespace

std::uint8_t render_handler_ferrix::stencil_value(int level) const
{
    return static_cast<std::uint8_t>(m_stencil_base + level);
}

void render_handler_ferrix::begin_submit_mask()
{
    m_batcher.flush();
    m_batcher.setBlendMode(BufferedRenderer::MASK_SLOT);
    ++m_mask_level;
    if (static_cast<int>(m_mask_lists.size()) < m_mask_level)
    {
        m_mask_lists.emplace_back();
    }
    m_batcher.applyMaskState(BufferedRenderer::MASK_SUBMIT, stencil_value(m_mask_level - 1));
}

void render_handler_ferrix::end_submit_mask()
{
    m_batcher.flush();
    m_batcher.setBlendMode(0);
    m_batcher.applyMaskState(BufferedRenderer::MASK_INSIDE, stencil_value(m_mask_level));
}

void render_handler_ferrix::disable_mask()
{
    m_batcher.flush();
    assert(m_mask_level > 0 && "m_mask_level > 0");
    if (m_mask_level <= 0)
    {
        return;
    }
    const int contentSlot = m_batcher.getBlendMode();
    m_batcher.setBlendMode(BufferedRenderer::MASK_SLOT);
    m_batcher.applyMaskState(BufferedRenderer::MASK_UNDO, stencil_value(m_mask_level));
    render_mask_intersection();
    m_mask_lists[m_mask_level - 1].clear();
    --m_mask_level;
    m_batcher.setBlendMode(contentSlot);
    m_batcher.applyMaskState(
        m_mask_level > 0 ? BufferedRenderer::MASK_INSIDE : BufferedRenderer::MASK_NONE,
        stencil_value(m_mask_level));
}

void render_handler_ferrix::process_mask_intersection(const Vertex* vertices, int vertexCount,
                                                      const std::uint16_t* indices, int indexCount,
                                                      E_PRIMITIVE_TYPE type)
{
    if (m_mask_level <= 0 || m_batcher.getBlendMode() != BufferedRenderer::MASK_SLOT ||
        vertexCount <= 2)
    {
        return;
    }
    std::vector<point>& level = m_mask_lists[m_mask_level - 1];
    if (type == EPT_TRIANGLE_STRIP)
    {
        for (int j = 2; j < vertexCount; ++j)
        {
            level.insert(level.end(), {at(vertices[j - 2]), at(vertices[j - 1]), at(vertices[j])});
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
                level.insert(level.end(), {at(vertices[indices[i]]), at(vertices[indices[i + 1]]),
                                           at(vertices[indices[i + 2]])});
            }
        }
    }
    else
    {
        for (int i = 0; i + 2 < vertexCount; i += 3)
        {
            level.insert(level.end(), {at(vertices[i]), at(vertices[i + 1]), at(vertices[i + 2])});
        }
    }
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
        if (filled == CHUNK_VERTICES || i + 1 == level.size())
        {
            m_batcher.queueBuffer(m_scratch.data(), filled, EPT_TRIANGLES);
            filled = 0;
        }
    }
    m_batcher.flush();
}

}  // namespace quire
