// The flash renderer on the engine. Everything is transformed on the CPU and batched, so the
// driver's own dynamic batching is off while a movie draws; begin_display saves the driver's
// transforms, viewport, batching option and render state and end_display puts them back, so
// game drawing around the movie is not disturbed.
#include "quire/render_handler_ferrix.h"

#include "bitmap_info_ogl.h"
#include "quire/image.h"
#include "quire/log.h"
#include "quire/membuf.h"
#include "quire/render_cache.h"
#include "twips.h"

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/core/matrixBuilders.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CVertexStreams.h"
#include "ferrix/video/IBuffer.h"
#include "ferrix/video/IRenderTarget.h"
#include "ferrix/video/ITexture.h"
#include "ferrix/video/IVideoDriver.h"

#include <cassert>
#include <cmath>
#include <cstdlib>

namespace quire
{

namespace
{

using namespace ferrix::video;

constexpr const char* EFFECTS_FILE = "quire_effects.bdae";
constexpr const char* EFFECT_ID = "_1_-_Default-fx";
constexpr int SCRATCH_CAPACITY = 256;

/// The blend-mode slots with a material and the technique each selects.
struct BlendTechnique
{
    int m_slot;
    const char* m_technique;
};
constexpr BlendTechnique BLEND_TECHNIQUES[] = {{0, "default"},
                                               {1, "default"},
                                               {3, "multiply"},
                                               {4, "screen"},
                                               {13, "overlay"},
                                               {BufferedRenderer::MASK_SLOT, "default"},
                                               {BufferedRenderer::WIRE_SLOT, "default"}};

/// The flash 2D transform applied to a vertex position on the CPU (z unchanged).
void transformPosition(const matrix& m, Vertex& v)
{
    const float x = v.m_x;
    const float y = v.m_y;
    v.m_x = m.m_[0][0] * x + m.m_[0][1] * y + m.m_[0][2];
    v.m_y = m.m_[1][0] * x + m.m_[1][1] * y + m.m_[1][2];
}

void setColor(Vertex& v, rgba c)
{
    v.m_r = c.m_r;
    v.m_g = c.m_g;
    v.m_b = c.m_b;
    v.m_a = c.m_a;
}

/// Nearest whole pixel, in twips, with truncating integer arithmetic.
float snapToPixel(float twips)
{
    return static_cast<float>((static_cast<int>(twips) + 10) / 20 * 20);
}

std::uint8_t multiplierByte(float multiplier)
{
    return static_cast<std::uint8_t>(multiplier * 255.0f);
}

}  // namespace

render_handler* create_render_handler_verizude(IVideoDriver* driver)
{
    return new render_handler_ferrix(driver);
}

// ---- Construction ----

render_handler_ferrix::render_handler_ferrix(IVideoDriver* driver)
    : m_driver(driver), m_batcher(driver)
{
    m_scratch_buffer = driver->createBuffer(EBT_VERTEX, EBU_CLIENT_MEMORY, 0, nullptr, false);
    m_scratch_streams = CVertexStreams::allocate((1u << EVA_TEXCOORD0) | (1u << EVA_COLOR0));
    layOutFlashStreams(*m_scratch_streams, m_scratch_buffer, 0);
    ensure_scratch(SCRATCH_CAPACITY);
    const unsigned char white[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                     255, 255, 255, 255, 255, 255, 255, 255};
    m_blank_bitmap = new bitmap_info_ogl(driver, 4, 4, white, ++m_bitmap_serial);
    load_effects();
}

render_handler_ferrix::~render_handler_ferrix() = default;

void render_handler_ferrix::load_effects()
{
    // A driver made without a device has no scene file manager: one serves this load alone.
    boost::intrusive_ptr<ferrix::collada::CResFileManager> ownManager;
    if (ferrix::collada::CResFileManager::Inst == nullptr)
    {
        ownManager = boost::intrusive_ptr<ferrix::collada::CResFileManager>(
            new (ferrix::memory::EMH_DEFAULT) ferrix::collada::CResFileManager(nullptr), false);
    }
    const ferrix::collada::CColladaDatabase database(
        EFFECTS_FILE, &ferrix::collada::CColladaDatabase::DefaultFactory);
    const ferrix::collada::SEffect* effect =
        database.getRoot() != nullptr ? database.getEffect(EFFECT_ID) : nullptr;
    const boost::intrusive_ptr<CMaterialRenderer> renderer =
        effect != nullptr
            ? ferrix::collada::CColladaDatabase::DefaultFactory.createMaterialRenderer(
                  database, m_driver.get(), effect, EFFECT_ID, EFFECTS_FILE, nullptr)
            : nullptr;
    if (!renderer)
    {
        // The file is part of the application's data; without it nothing flash is drawn.
        ferrix::os::Printer::log(EFFECTS_FILE,
                                 "has no usable effect \"_1_-_Default-fx\": flash "
                                 "movies are not drawn",
                                 ferrix::ELL_ERROR);
        return;
    }
    for (const BlendTechnique& entry : BLEND_TECHNIQUES)
    {
        (void)m_batcher.createBlendModeMaterial(renderer, entry.m_slot, entry.m_technique);
    }
}

// ---- Bitmaps ----

bitmap_info* render_handler_ferrix::create_bitmap_info_empty()
{
    return new bitmap_info_ogl(m_driver.get());
}

bitmap_info* render_handler_ferrix::create_bitmap_info_alpha(int width, int height,
                                                             const unsigned char* data)
{
    return new bitmap_info_ogl(m_driver.get(), width, height, data, ++m_bitmap_serial);
}

bitmap_info* render_handler_ferrix::create_bitmap_info_rgb(image_rgb* image)
{
    return new bitmap_info_ogl(m_driver.get(), *image, ++m_bitmap_serial);
}

bitmap_info* render_handler_ferrix::create_bitmap_info_rgba(image_rgba* image)
{
    return new bitmap_info_ogl(m_driver.get(), *image, ++m_bitmap_serial);
}

bitmap_info* render_handler_ferrix::create_bitmap_info_native(int width, int height,
                                                              const membuf& data)
{
    return new bitmap_info_ogl(m_driver.get(), width, height, data, ++m_bitmap_serial);
}

bitmap_info* render_handler_ferrix::create_bitmap_info_texture(ITexture* texture)
{
    return new bitmap_info_ogl(m_driver.get(), texture);
}

bitmap_info* render_handler_ferrix::create_bitmap_info_target(int width, int height)
{
    return new bitmap_info_ogl(m_driver.get(), width, height);
}

ITexture* render_handler_ferrix::blank_texture()
{
    m_blank_bitmap->layout();
    return m_blank_bitmap->get_texture();
}

// ---- Frames ----

void render_handler_ferrix::apply_transforms(const TransformState& state)
{
    m_driver->setTransform(ETS_PROJECTION, state.m_projection);
    m_driver->setTransform(ETS_VIEW, state.m_view);
    m_driver->setTransform(ETS_WORLD, state.m_world);
}

void render_handler_ferrix::begin_display(rgba, int viewportX0, int viewportY0, int viewportWidth,
                                          int viewportHeight, float frameX0, float frameX1,
                                          float frameY0, float frameY1)
{
    m_display_width = std::fabs(frameX1 - frameX0);
    m_display_height = std::fabs(frameY1 - frameY0);

    const boost::intrusive_ptr<IRenderTarget> target = m_driver->getCurrentRenderTarget();
    m_saved_transforms.m_projection = m_driver->getTransform(ETS_PROJECTION);
    m_saved_transforms.m_view = m_driver->getTransform(ETS_VIEW);
    m_saved_transforms.m_world = m_driver->getTransform(ETS_WORLD);
    if (target)
    {
        m_saved_transforms.m_viewport = target->getViewport();
        target->setViewport(
            {viewportX0, viewportY0, viewportX0 + viewportWidth, viewportY0 + viewportHeight});
    }
    m_saved_batching = (m_driver->getOptions() & EDO_DYNAMIC_BATCHING) != 0;
    m_driver->getRenderState(m_saved_render_state);

    m_batcher.reset();
    m_driver->setOption(EDO_DYNAMIC_BATCHING, false);
    // Depth and stencil cleared together: one plain clear of a packed depth-stencil buffer.
    m_driver->setStencilMask(0xFF);
    m_driver->clearBuffers(ECB_DEPTH | ECB_STENCIL);

    m_mask_level = 0;
    m_stencil_base = m_driver->getClearStencil();
    for (std::vector<point>& list : m_mask_lists)
    {
        list.clear();
    }

    m_transforms.m_projection = ferrix::core::buildProjectionMatrixOrtho(2.0f, -2.0f, -1.0f, 1.0f);
    ferrix::core::matrix4 view = ferrix::core::detail::zeroMatrix();
    view[0] = 2.0f / (frameX1 - frameX0);
    view[5] = 2.0f / (frameY1 - frameY0);
    view[10] = -1.0f;
    view[12] = -(frameX1 + frameX0) / (frameX1 - frameX0);
    view[13] = -(frameY1 + frameY0) / (frameY1 - frameY0);
    view[15] = 1.0f;
    m_transforms.m_view = view;
    m_transforms.m_world = ferrix::core::IdentityMatrix;
    apply_transforms(m_transforms);
}

void render_handler_ferrix::end_display()
{
    m_batcher.flush();
    apply_transforms(m_saved_transforms);
    const boost::intrusive_ptr<IRenderTarget> target = m_driver->getCurrentRenderTarget();
    if (target)
    {
        target->setViewport(m_saved_transforms.m_viewport);
    }
    m_driver->setOption(EDO_DYNAMIC_BATCHING, m_saved_batching);
    m_driver->setRenderState(m_saved_render_state);
}

void render_handler_ferrix::end_display_callback()
{
    apply_transforms(m_transforms);
}

void render_handler_ferrix::set_target(bitmap_info* target)
{
    m_batcher.flush();
    auto* bitmap = static_cast<bitmap_info_ogl*>(target);
    if (bitmap == nullptr)
    {
        (void)m_driver->popRenderTarget();
    }
    else if (bitmap->get_render_target() != nullptr)
    {
        m_driver->pushRenderTarget(bitmap->get_render_target());
    }
}

void render_handler_ferrix::set_buffer_capacity(buffer_mode mode, int vertexCount)
{
    m_batcher.setBufferMode(mode);
    m_batcher.ensureBufferCapacity(vertexCount);
}

void render_handler_ferrix::set_context(player_context* context)
{
    assert(m_context == nullptr || context == nullptr);
    m_context = context;
    m_batcher.setContext(context);
}

void render_handler_ferrix::set_render_cache(render_cache* cache)
{
    m_render_cache = cache;
    if (cache != nullptr)
    {
        cache->clear();
    }
}

void render_handler_ferrix::reset()
{
    m_driver->setMaterial(nullptr, 0, nullptr);
    m_batcher.clearTextures();
}

bool render_handler_ferrix::is_visible(const rect& r)
{
    return !(m_display_width < r.m_x_min || r.m_x_max < 0.0f || r.m_y_max < 0.0f ||
             m_display_height < r.m_y_min);
}

void render_handler_ferrix::set_blend_mode(int blendMode)
{
    if (m_batcher.getBlendMode() == BufferedRenderer::MASK_SLOT || blendMode < 0 ||
        blendMode >= BufferedRenderer::SLOT_COUNT)
    {
        return;
    }
    if (m_mask_level > 0)
    {
        m_batcher.flush();
        m_batcher.applyMaskState(BufferedRenderer::MASK_NONE, 0);
    }
    if (blendMode != m_batcher.getBlendMode())
    {
        m_batcher.flush();
    }
    m_batcher.setBlendMode(blendMode);
    if (m_mask_level > 0)
    {
        m_batcher.applyMaskState(BufferedRenderer::MASK_INSIDE, stencil_value(m_mask_level));
    }
}

// ---- Styles ----

bool render_handler_ferrix::fill_style::apply(BufferedRenderer& batcher, Vertex* vertices,
                                              int count) const
{
    assert(m_mode != INVALID && "m_mode != INVALID");
    m_bitmap->layout();
    ITexture* texture = m_bitmap->get_texture();
    if (texture == nullptr)
    {
        return false;
    }
    batcher.setTexture(texture);
    if (m_mode == BITMAP_WRAP || m_mode == BITMAP_CLAMP)
    {
        texture->setWrap(m_mode == BITMAP_WRAP ? ETC_REPEAT : ETC_CLAMP_TO_EDGE);
        const float w = static_cast<float>(std::max(1, m_bitmap->get_width()));
        const float h = static_cast<float>(std::max(1, m_bitmap->get_height()));
        const auto& m = m_bitmap_matrix.m_;
        for (int i = 0; i < count; ++i)
        {
            Vertex& v = vertices[i];
            v.m_u = (m[0][0] * v.m_x + m[0][1] * v.m_y + m[0][2]) / w;
            v.m_v = (m[1][0] * v.m_x + m[1][1] * v.m_y + m[1][2]) / h;
        }
    }
    for (int i = 0; i < count; ++i)
    {
        if (m_mode == COLOR)
        {
            vertices[i].m_u = 0.0f;
            vertices[i].m_v = 0.0f;
        }
        setColor(vertices[i], m_color);
    }
    return true;
}

void render_handler_ferrix::fill_style_disable(int fillSide)
{
    assert(fillSide >= 0 && fillSide < 2 && "fill_side >= 0 && fill_side < 2");
    if (fillSide >= 0 && fillSide < 2)
    {
        m_fill_styles[fillSide].m_mode = fill_style::INVALID;
    }
}

void render_handler_ferrix::fill_style_color(int fillSide, rgba color)
{
    fill_style_bitmap(fillSide, m_blank_bitmap.get(), matrix::identity, WRAP_REPEAT);
    if (fillSide >= 0 && fillSide < 2)
    {
        m_fill_styles[fillSide].m_mode = fill_style::COLOR;
        m_fill_styles[fillSide].m_color = m_cxform.transform(color);
    }
}

void render_handler_ferrix::fill_style_bitmap(int fillSide, bitmap_info* bitmap, const matrix& m,
                                              bitmap_wrap_mode wrap)
{
    assert(fillSide >= 0 && fillSide < 2 && "fill_side >= 0 && fill_side < 2");
    if (fillSide < 0 || fillSide >= 2 || bitmap == nullptr)
    {
        return;
    }
    fill_style& style = m_fill_styles[fillSide];
    style.m_mode = wrap == WRAP_REPEAT ? fill_style::BITMAP_WRAP : fill_style::BITMAP_CLAMP;
    style.m_bitmap = bitmap;
    style.m_bitmap_matrix = m;
    style.m_bitmap_color_transform = m_cxform;
    style.m_bitmap_color_transform.clamp();
    const auto& cx = style.m_bitmap_color_transform.m_;
    style.m_color = rgba{multiplierByte(cx[0][0]), multiplierByte(cx[1][0]),
                         multiplierByte(cx[2][0]), multiplierByte(cx[3][0])};
}

void render_handler_ferrix::line_style_color(rgba color)
{
    m_line_style.m_mode = fill_style::COLOR;
    m_line_style.m_color = m_cxform.transform(color);
}

// ---- Drawing ----

void render_handler_ferrix::ensure_scratch(int n)
{
    if (n <= static_cast<int>(m_scratch.size()))
    {
        return;
    }
    m_scratch.assign(static_cast<std::size_t>(n), Vertex{});
    m_scratch_buffer->reset(static_cast<std::uint32_t>(n * sizeof(Vertex)), m_scratch.data(),
                            false);
}

void render_handler_ferrix::draw_mesh_strip(const void* coords, int vertexCount)
{
    draw_mesh_primitive(coords, vertexCount, nullptr, 0, EPT_TRIANGLE_STRIP);
}

void render_handler_ferrix::draw_triangle_list(const void* coords, int vertexCount,
                                               const std::uint16_t* indices, int indexCount)
{
    draw_mesh_primitive(coords, vertexCount, indices, indexCount, EPT_TRIANGLES);
}

void render_handler_ferrix::draw_mesh_primitive(const void* coords, int vertexCount,
                                                const std::uint16_t* indices, int indexCount,
                                                E_PRIMITIVE_TYPE type)
{
    const fill_style& style = m_fill_styles[0];
    if (style.m_mode == fill_style::INVALID || style.m_color.m_a == 0 || coords == nullptr ||
        vertexCount <= 0)
    {
        return;
    }
    ensure_scratch(vertexCount + 2);
    const auto* xy = static_cast<const float*>(coords);
    for (int i = 0; i < vertexCount; ++i)
    {
        m_scratch[i].m_x = xy[2 * i];
        m_scratch[i].m_y = xy[2 * i + 1];
        m_scratch[i].m_z = 0.0f;
    }
    if (!style.apply(m_batcher, m_scratch.data(), vertexCount))
    {
        return;
    }
    for (int i = 0; i < vertexCount; ++i)
    {
        transformPosition(m_matrix, m_scratch[i]);
    }
    m_scratch_streams->setVertexCount(static_cast<std::uint32_t>(vertexCount));
    const bool indexed = indices != nullptr && indexCount != 0;
    process_mask_intersection(m_scratch.data(), vertexCount, indexed ? indices : nullptr,
                              indexed ? indexCount : 0, type);
    if (indexed)
    {
        m_batcher.queueIndexedTriangles(m_scratch.data(), vertexCount, indices, indexCount);
    }
    else
    {
        m_batcher.queueBuffer(m_scratch.data(), vertexCount, type);
    }
}

void render_handler_ferrix::draw_line_strip(const void* coords, int vertexCount)
{
    // A mask is its fills: a line would reach the stencil without being kept for the mask's end.
    if (coords == nullptr || vertexCount < 2 ||
        (m_mask_level > 0 && m_batcher.getBlendMode() == BufferedRenderer::MASK_SLOT))
    {
        return;
    }
    m_batcher.flush();
    const auto& m = m_matrix.m_;
    float width = (std::fabs(std::sqrt(m[0][0] * m[0][0] + m[0][1] * m[0][1])) +
                   std::sqrt(m[1][0] * m[1][0] + m[1][1] * m[1][1])) *
                  m_line_style.m_width * 0.5f / TWIPS_PER_PIXEL;
    width = width <= 1.0f ? 1.0f : width;

    BufferedRenderer::MaterialData& slot = m_batcher.currentSlot();
    if (!slot.m_material)
    {
        return;
    }
    SRenderPass* pass =
        slot.m_material->getRenderer()->getRenderPass(slot.m_material->getTechnique(), 0);
    if (pass != nullptr)
    {
        pass->RenderState.LineWidth = width;
        pass->Changed = 1;
    }
    // The colour added to the texture too: a bitmap fill before may have left it at black.
    m_batcher.applyTexture(slot, slot.m_material.get(), blank_texture());
    slot.m_material->markChanged();
    m_driver->setMaterial(slot.m_material, slot.m_material->getTechnique(), nullptr);

    ensure_scratch(vertexCount);
    const auto* xy = static_cast<const float*>(coords);
    for (int i = 0; i < vertexCount; ++i)
    {
        Vertex& v = m_scratch[i];
        v = Vertex{};
        v.m_x = xy[2 * i];
        v.m_y = xy[2 * i + 1];
        transformPosition(m_matrix, v);
        setColor(v, m_line_style.m_color);
    }
    m_scratch_streams->setVertexCount(static_cast<std::uint32_t>(vertexCount));
    m_driver->draw(m_scratch_streams,
                   CPrimitiveStream(EPT_LINE_STRIP, 0, static_cast<std::uint32_t>(vertexCount)),
                   nullptr, nullptr);
}

void render_handler_ferrix::draw_bitmap(const matrix& m, bitmap_info* bitmap, const rect& coords,
                                        const rect& uv, rgba color)
{
    assert(bitmap != nullptr);
    if (bitmap == nullptr || color.m_a == 0)
    {
        return;
    }
    point a;
    point b;
    point d;
    m.transform(&a, point{coords.m_x_min, coords.m_y_min});
    m.transform(&b, point{coords.m_x_max, coords.m_y_min});
    m.transform(&d, point{coords.m_x_min, coords.m_y_max});
    const point e{b.m_x + d.m_x - a.m_x, b.m_y + d.m_y - a.m_y};

    bitmap->layout();
    ITexture* texture = bitmap->get_texture();
    if (texture == nullptr)
    {
        return;  // a damaged image: nothing to show
    }
    texture->setWrap(ETC_CLAMP_TO_EDGE);
    m_batcher.setTexture(texture);

    const point corners[4] = {a, b, d, e};
    const float us[4] = {uv.m_x_min, uv.m_x_max, uv.m_x_min, uv.m_x_max};
    const float vs[4] = {uv.m_y_min, uv.m_y_min, uv.m_y_max, uv.m_y_max};
    ensure_scratch(4);
    for (int i = 0; i < 4; ++i)
    {
        Vertex& v = m_scratch[i];
        v.m_x = m_pixel_snapping ? snapToPixel(corners[i].m_x) : corners[i].m_x;
        v.m_y = m_pixel_snapping ? snapToPixel(corners[i].m_y) : corners[i].m_y;
        v.m_z = 0.0f;
        v.m_u = us[i];
        v.m_v = vs[i];
        setColor(v, color);
    }
    static constexpr std::uint16_t QUAD[6] = {0, 1, 2, 1, 2, 3};
    process_mask_intersection(m_scratch.data(), 4, QUAD, 6, EPT_TRIANGLES);
    m_batcher.queueIndexedTriangles(m_scratch.data(), 4, QUAD, 6);
    if (m_render_cache != nullptr)
    {
        m_render_cache->record(bitmap, &m_scratch[0].m_x, sizeof(Vertex), &m_scratch[0].m_u,
                               sizeof(Vertex), color, 4, QUAD, 6);
    }
}

void render_handler_ferrix::draw(const render_cache& cache)
{
    const auto& positions = cache.get_positions();
    const auto& texCoords = cache.get_tex_coords();
    const auto& indices = cache.get_indices();
    for (int i = 0; i < cache.get_entries().size(); ++i)
    {
        const render_cache::entry& entry = cache.get_entries()[i];
        if (entry.m_bitmap == nullptr || entry.m_vertex_count <= 0)
        {
            continue;
        }
        entry.m_bitmap->layout();
        if (entry.m_bitmap->get_texture() == nullptr)
        {
            continue;
        }
        m_batcher.setTexture(entry.m_bitmap->get_texture());
        ensure_scratch(entry.m_vertex_count);
        for (int v = 0; v < entry.m_vertex_count; ++v)
        {
            const render_cache::position& p = positions[entry.m_first_vertex + v];
            const render_cache::tex_coord& t = texCoords[entry.m_first_vertex + v];
            Vertex& out = m_scratch[v];
            out.m_x = p.m_x;
            out.m_y = p.m_y;
            out.m_z = p.m_z;
            out.m_u = t.m_u;
            out.m_v = t.m_v;
            setColor(out, entry.m_color);
        }
        const std::uint16_t* entryIndices = &indices[entry.m_first_index];
        process_mask_intersection(m_scratch.data(), entry.m_vertex_count, entryIndices,
                                  entry.m_index_count, EPT_TRIANGLES);
        m_batcher.queueIndexedTriangles(m_scratch.data(), entry.m_vertex_count, entryIndices,
                                        entry.m_index_count);
    }
}

}  // namespace quire
