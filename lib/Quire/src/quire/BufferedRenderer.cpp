// Batching of flash geometry. Strips of one batch are joined by repeating the last vertex of
// one strip and the first of the next (degenerate triangles), so a run of shapes sharing
// texture, primitive type and material is one driver draw. The buffers live in client memory:
// the arrays are the handler's own and are rewritten, never copied, when they grow.
#include "quire/BufferedRenderer.h"

#include "quire/log.h"
#include "quire/texture_cache.h"

#include "ferrix/core/vector4d.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/CVertexStreams.h"
#include "ferrix/video/IBuffer.h"
#include "ferrix/video/IMaterialParameters.h"
#include "ferrix/video/ITexture.h"
#include "ferrix/video/IVideoDriver.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace quire
{

namespace
{

using namespace ferrix::video;

constexpr int INITIAL_CAPACITY = 1024;
constexpr std::uint16_t NO_PARAMETER = 0xFFFF;

void setStream(CVertexStreams& streams, std::uint32_t attribute,
               const boost::intrusive_ptr<IBuffer>& buffer, std::uint32_t offset,
               std::uint16_t type, std::uint16_t components)
{
    SVertexStreamData data;
    data.Buffer = buffer;
    data.Offset = offset;
    data.ValueType = type;
    data.ComponentCount = components;
    data.Stride = sizeof(Vertex);
    streams.setStream(streams.getStream(attribute), data, false);
}

/// The pixel format the texture was made with: the driver may upload it converted.
E_PIXEL_FORMAT madeFormat(IVideoDriver& driver, ITexture& texture)
{
    CTextureManager* manager = driver.getTextureManager();
    const auto* properties = manager != nullptr ? manager->getProperties(texture.getId()) : nullptr;
    if (properties != nullptr)
    {
        return static_cast<E_PIXEL_FORMAT>(properties->PixelFormat);
    }
    return static_cast<E_PIXEL_FORMAT>(texture.getPixelFormat());
}

/// Pass 0 of material's current technique, whose state changes apply at the next commit.
detail::renderpass::SRenderState* passState(CMaterial& material)
{
    SRenderPass* pass = material.getRenderer()->getRenderPass(material.getTechnique(), 0);
    if (pass == nullptr)
    {
        return nullptr;
    }
    pass->Changed = 1;
    material.markChanged();
    return &pass->RenderState;
}

/// Normal blending (source over destination), which leaves an opaque source as it is.
bool blendsOver(const detail::renderpass::SRenderState& state)
{
    return state.has(detail::renderpass::SRenderState::EF_BLEND) &&
           state.getBlendEquation() == EBE_ADD && state.getBlendSource() == EBF_SRC_ALPHA &&
           state.getBlendDestination() == EBF_ONE_MINUS_SRC_ALPHA;
}

/// The technique that draws a batch of material: fill, its render pass given the state of the
/// material's own technique's pass (which blend modes and masks set), when that exists and
/// the batch is a colour fill; otherwise the material's own. An opaque fill (every vertex's
/// alpha full) that would blend normally is drawn without blending: the pixels are the same.
std::uint8_t drawingTechnique(CMaterial& material, std::uint8_t fill, bool colourFill, bool opaque)
{
    const boost::intrusive_ptr<CMaterialRenderer>& renderer = material.getRenderer();
    SRenderPass* own = renderer->getRenderPass(material.getTechnique(), 0);
    SRenderPass* twin = colourFill ? renderer->getRenderPass(fill, 0) : nullptr;
    if (own == nullptr || twin == nullptr)
    {
        return material.getTechnique();
    }
    detail::renderpass::SRenderState state = own->RenderState;
    if (opaque && blendsOver(state))
    {
        state.set(detail::renderpass::SRenderState::EF_BLEND, false);
    }
    if (!(twin->RenderState == state))
    {
        twin->RenderState = state;
        twin->Changed = 1;
    }
    return fill;
}

}  // namespace

void layOutFlashStreams(CVertexStreams& streams, const boost::intrusive_ptr<IBuffer>& buffer,
                        int firstVertex)
{
    const auto base = static_cast<std::uint32_t>(firstVertex) * sizeof(Vertex);
    setStream(streams, EVA_POSITION, buffer, base + offsetof(Vertex, m_x), EVAVT_FLOAT, 3);
    setStream(streams, EVA_TEXCOORD0, buffer, base + offsetof(Vertex, m_u), EVAVT_FLOAT, 2);
    setStream(streams, EVA_COLOR0, buffer, base + offsetof(Vertex, m_r), EVAVT_UBYTE, 4);
}

BufferedRenderer::BufferedRenderer(IVideoDriver* driver)
    : m_primitives(EPT_TRIANGLE_STRIP,
                   driver->createBuffer(EBT_INDEX, EBU_CLIENT_MEMORY, 0, nullptr, false), 0,
                   EIT_16BIT),
      m_driver(driver)
{
    m_vertex_buffer = driver->createBuffer(EBT_VERTEX, EBU_CLIENT_MEMORY, 0, nullptr, false);
    m_streams = CVertexStreams::allocate((1u << EVA_TEXCOORD0) | (1u << EVA_COLOR0));
    layOutFlashStreams(*m_streams, m_vertex_buffer, 0);
    ensureBufferCapacity(INITIAL_CAPACITY);
}

BufferedRenderer::~BufferedRenderer() = default;

void BufferedRenderer::ensureBufferCapacity(int n)
{
    if (n <= m_capacity)
    {
        return;
    }
    m_vertex_storage.assign(static_cast<std::size_t>(n), Vertex{});
    m_index_storage.assign(static_cast<std::size_t>(n) * 2, 0);
    m_vertices = m_vertex_storage.data();
    m_indices = m_index_storage.data();
    m_vertex_buffer->reset(static_cast<std::uint32_t>(n * sizeof(Vertex)), m_vertices, false);
    if (m_primitives.IndexBuffer)
    {
        m_primitives.IndexBuffer->reset(static_cast<std::uint32_t>(n * 2 * sizeof(std::uint16_t)),
                                        m_indices, false);
    }
    m_capacity = n;
}

void BufferedRenderer::append(const Vertex& vertex)
{
    m_vertices[m_count] = vertex;
    m_indices[m_primitives.Count++] = static_cast<std::uint16_t>(m_count - m_base);
    ++m_count;
}

void BufferedRenderer::queueBuffer(const Vertex* vertices, int n, E_PRIMITIVE_TYPE type)
{
    if (n <= 0)
    {
        return;
    }
    if (m_capacity <= m_count + n + 2 || m_primitives.PrimitiveType != type)
    {
        flush();
        m_primitives.PrimitiveType = static_cast<std::uint16_t>(type);
    }
    ensureBufferCapacity(m_count + n + 2);
    const bool strip = type == EPT_TRIANGLE_STRIP;
    if (strip && m_count > 0)
    {
        append(vertices[0]);
    }
    for (int i = 0; i < n; ++i)
    {
        append(vertices[i]);
    }
    if (strip)
    {
        append(vertices[n - 1]);
    }
    m_primitives.VertexEnd = static_cast<std::uint32_t>(m_count - m_base);
    m_streams->setVertexCount(static_cast<std::uint32_t>(m_count));
}

void BufferedRenderer::queueIndexedTriangles(const Vertex* vertices, int n,
                                             const std::uint16_t* indices, int k)
{
    if (n <= 0 || k <= 0)
    {
        return;
    }
    if (m_capacity <= m_count + n || m_capacity * 2 < static_cast<int>(m_primitives.Count) + k ||
        m_primitives.PrimitiveType != EPT_TRIANGLES)
    {
        flush();
        m_primitives.PrimitiveType = EPT_TRIANGLES;
    }
    // Capacity counts vertices and the index array holds two slots per vertex: a batch whose
    // indices still fit needs no growth, which would start the arrays anew and lose it.
    const int indexSlots = static_cast<int>(m_primitives.Count) + k;
    ensureBufferCapacity(std::max((indexSlots + 1) / 2, m_count + n));
    const int first = m_count - m_base;
    for (int i = 0; i < k; ++i)
    {
        m_indices[m_primitives.Count++] = static_cast<std::uint16_t>(indices[i] + first);
    }
    std::memcpy(m_vertices + m_count, vertices, static_cast<std::size_t>(n) * sizeof(Vertex));
    m_count += n;
    m_primitives.VertexEnd = static_cast<std::uint32_t>(m_count - m_base);
    m_streams->setVertexCount(static_cast<std::uint32_t>(m_count));
}

void BufferedRenderer::setTexture(ITexture* texture, bool blank)
{
    if (texture != m_texture.get() || blank != m_texture_blank)
    {
        flush();
        m_texture = texture;
        m_texture_blank = blank;
    }
}

BufferedRenderer::MaterialData& BufferedRenderer::currentSlot()
{
    MaterialData& slot = m_slots[m_blend_mode];
    return slot.m_material ? slot : m_slots[0];
}

void BufferedRenderer::applyTexture(const MaterialData& slot, CMaterial* material,
                                    ITexture* texture)
{
    (void)material->setParameter(slot.m_texture_param, 0, boost::intrusive_ptr<ITexture>(texture));
    if (slot.m_color_param != NO_PARAMETER && texture != nullptr)
    {
        const bool alphaOnly = madeFormat(*m_driver, *texture) == EPF_A8;
        const float white = alphaOnly ? 1.0f : 0.0f;
        (void)material->setParameterCvt(slot.m_color_param, 0,
                                        ferrix::core::vector4df(white, white, white, 0.0f));
    }
}

void BufferedRenderer::flush()
{
    if (m_count == m_base || m_primitives.Count == 0)
    {
        return;
    }
    // Glyph atlases are written while text is laid out; the draw must see them unmapped.
    texture_cache::unlock_all(m_context);
    m_streams->setVertexCount(static_cast<std::uint32_t>(m_count - m_base));
    layOutFlashStreams(*m_streams, m_vertex_buffer, m_base);
    MaterialData& slot = m_wire_frame ? m_slots[WIRE_SLOT] : currentSlot();
    CMaterial* material = m_wire_frame ? getWireMaterial() : slot.m_material.get();
    if (material != nullptr)
    {
        applyTexture(slot, material, m_texture.get());
        const bool colourFill = m_texture_blank && !m_wire_frame;
        const std::uint8_t technique = drawingTechnique(*material, slot.m_fill_technique,
                                                        colourFill, colourFill && isOpaque());
        m_driver->setMaterial(material, technique, nullptr);
        m_driver->draw(m_streams, m_primitives, nullptr, nullptr);
    }
    layOutFlashStreams(*m_streams, m_vertex_buffer, 0);
    if (m_buffer_mode == BUFFER_KEEP)
    {
        m_base = m_count;
    }
    else
    {
        m_count = 0;
    }
    m_streams->setVertexCount(static_cast<std::uint32_t>(m_count));
    m_primitives.Count = 0;
    m_primitives.VertexStart = 0;
    m_primitives.VertexEnd = 0;
}

bool BufferedRenderer::isOpaque() const
{
    return std::all_of(m_vertices + m_base, m_vertices + m_count,
                       [](const Vertex& vertex) { return vertex.m_a == 255; });
}

void BufferedRenderer::reset()
{
    m_count = 0;
    m_base = 0;
    m_primitives.Count = 0;
    m_primitives.VertexEnd = 0;
    m_streams->setVertexCount(0);
    CMaterial* material = m_slots[0].m_material.get();
    detail::renderpass::SRenderState* state = material != nullptr ? passState(*material) : nullptr;
    if (state != nullptr)
    {
        using Flags = detail::renderpass::SRenderState;
        state->set(Flags::EF_BLEND, true);
        state->set(Flags::EF_DEPTH_TEST, false);
        state->setPolygonModes(EPM_FILL, EPM_FILL);
    }
    m_driver->setColorMask(true, true, true, true);
}

void BufferedRenderer::applyMaskState(int state, std::uint8_t reference)
{
    using Flags = detail::renderpass::SRenderState;
    CMaterial* material = currentSlot().m_material.get();
    Flags* pass = material != nullptr ? passState(*material) : nullptr;
    if (pass == nullptr || state < MASK_NONE || state > MASK_UNDO)
    {
        return;
    }
    // Flash drawing never tests depth: masks live in the stencil buffer alone.
    pass->set(Flags::EF_DEPTH_TEST, false);
    pass->set(Flags::EF_DEPTH_MASK, false);
    pass->set(Flags::EF_STENCIL_TEST, state != MASK_NONE);
    pass->setStencilFunc(ECF_EQUAL);
    pass->setStencilRefAndMask(reference, 0xFF);
    pass->setStencilOp(0, ESO_KEEP);
    pass->setStencilOp(1, ESO_KEEP);
    pass->setStencilOp(2, state == MASK_SUBMIT ? ESO_INCREMENT
                          : state == MASK_UNDO ? ESO_DECREMENT
                                               : ESO_KEEP);
    // Blending is left as it was with no mask (the blend mode's own); a mask's shape is written
    // into the stencil alone. Colour writes are the driver's state, not the pass's: they are set
    // here directly and restored with the driver's render state at the end of the display.
    const bool colour = state == MASK_NONE || state == MASK_INSIDE;
    if (state != MASK_NONE)
    {
        pass->set(Flags::EF_BLEND, colour);
    }
    m_driver->setColorMask(colour, colour, colour, colour);
}

bool BufferedRenderer::createBlendModeMaterial(
    const boost::intrusive_ptr<CMaterialRenderer>& renderer, int slot, const char* technique)
{
    MaterialData& data = m_slots[slot];
    data.m_renderer = renderer;
    data.m_material = CMaterial::allocate(renderer, technique, 0);
    data.m_texture_param = renderer->getParameterID(ESPT_TEXTURE);
    data.m_color_param = renderer->getParameterID(ESPT_DIFFUSE_COLOR);
    data.m_fill_technique =
        renderer->getTechniqueID((std::string(technique) + FILL_SUFFIX).c_str());
    const std::uint8_t id = renderer->getTechniqueID(technique);
    if (id == 255)
    {
        log_error("unsupported blend mode technique: %s\n", technique);
        return false;
    }
    data.m_material->setTechnique(id);
    return true;
}

CMaterial* BufferedRenderer::getWireMaterial()
{
    CMaterial* material = m_slots[WIRE_SLOT].m_material.get();
    detail::renderpass::SRenderState* state = material != nullptr ? passState(*material) : nullptr;
    if (state != nullptr)
    {
        using Flags = detail::renderpass::SRenderState;
        state->LineWidth = 1.0f;
        state->set(Flags::EF_BLEND, false);
        state->set(Flags::EF_DEPTH_TEST, false);
        state->setPolygonModes(EPM_LINE, EPM_LINE);
        m_driver->setColorMask(true, true, true, true);
    }
    return material;
}

void BufferedRenderer::clearTextures()
{
    setTexture(nullptr);
    for (MaterialData& slot : m_slots)
    {
        if (slot.m_material)
        {
            (void)slot.m_material->setParameter(slot.m_texture_param, 0, nullptr);
        }
    }
}

}  // namespace quire
