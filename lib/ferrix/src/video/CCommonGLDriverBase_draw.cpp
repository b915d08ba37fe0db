// The API-independent steps of a GL draw, which the template's drawImpl runs around the
// pipeline layer: the start of a draw (debugger visualisation, statistics), the index buffer,
// the attribute map and the render state of each pass, the matrices an OpenGL ES 1.1 draw
// pushed, and the 2D rectangle.
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/CVertexAttributeMap.h"
#include "video/CCommonGLDriverBase.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>

namespace ferrix::video
{

namespace
{

/// GL_MODELVIEW of OpenGL ES 1.1, which the OpenGL ES 2.0 headers lack.
constexpr GLenum GL_MODELVIEW_MATRIX_MODE = 0x1700;
/// The visualisation red in bytes.
constexpr core::u32 VISUALISATION_RED = 204;

const SColor WhiteCorners[4] = {SColor(0xFFFFFFFFu), SColor(0xFFFFFFFFu), SColor(0xFFFFFFFFu),
                                SColor(0xFFFFFFFFu)};

}  // namespace

// ---- Start and end of a draw ----

void CCommonGLDriverBase::beginDraw(const CPrimitiveStream& primitives)
{
    setStateFlags(ESF_IN_DRAW, true);
    const debugger::SRenderOptions* options = debugger::CDebugger::RenderOptions;
    if (options != nullptr && options->RenderMode >= 1 && options->RenderMode <= 3)
    {
        applyVisualisation(options->RenderMode);
    }
    if (getSceneMode() == ESM_2D)
    {
        ++m_drawCalls2D;
    }
    else
    {
        ++m_drawCalls;
        setSceneMode(ESM_3D);
    }
    m_primitivesDrawn += primitives.getPrimitiveCount();
}

void CCommonGLDriverBase::applyVisualisation(core::u32 renderMode)
{
    SOpenGLStateMirror& m = m_mirror;
    const bool additive = renderMode == 2;
    // OpenGL ES 1.1 has no constant blend colour. Modes 1 and 3 keep only the destination
    // tinted red, which the fixed pipeline gets as the source colour of a flat red draw
    // (tintsByDestination); the additive mode 2 has no such form there and draws as usual.
    if (!m_programmable && additive)
    {
        return;
    }
    if (!m.BlendEnable)
    {
        m_gl.enable(GL_BLEND, true);
        m.BlendEnable = true;
    }
    const bool canSendEquation =
        m_programmable || (m_gl.hasBlendEquation() && (getFeatures() & EGDF_BLEND_EQUATION) != 0);
    if (canSendEquation && (m_programmable || m.BlendEquation != EBE_ADD))
    {
        m_gl.blendEquation(GL_FUNC_ADD);
        m.BlendEquation = EBE_ADD;
    }
    const GLenum destination = m_programmable ? GL_CONSTANT_COLOR : GL_SRC_COLOR;
    m_gl.blendFunc(additive ? GL_ONE : GL_ZERO, destination);
    m.BlendFunc = (additive ? EBF_ONE : EBF_ZERO) |
                  ((m_programmable ? EBF_CONSTANT_COLOR : EBF_SRC_COLOR) << 8);
    if (m_programmable)
    {
        m_gl.blendColor(VISUALISATION_TINT[0], VISUALISATION_TINT[1], VISUALISATION_TINT[2],
                        VISUALISATION_TINT[3]);
        m.BlendColor = SColor(0, VISUALISATION_RED, 0, 0);
    }
    if (renderMode == 3)
    {
        // Nothing reaches GL: the draw emulates the line mode from the mirror.
        m.PolygonModeFront = EPM_LINE;
        m.PolygonModeBack = EPM_LINE;
    }
    // The mirror no longer holds the committed pass: committing it again must apply it.
    ++m.Generation;
}

bool CCommonGLDriverBase::tintsByDestination() const
{
    const debugger::SRenderOptions* options = debugger::CDebugger::RenderOptions;
    return !m_programmable && options != nullptr &&
           (options->RenderMode == 1 || options->RenderMode == 3);
}

void CCommonGLDriverBase::endDraw()
{
    setStateFlags(ESF_IN_DRAW, false);
}

// ---- Index buffer ----

bool CCommonGLDriverBase::prepareIndexBuffer(const CPrimitiveStream& primitives,
                                             const void*& indexBase)
{
    indexBase = nullptr;
    IBuffer* buffer = primitives.IndexBuffer.get();
    if (buffer == nullptr)
    {
        return true;
    }
    indexBase = makeBufferCurrent(*buffer, EBT_INDEX);
    // Without a GL buffer and without a local copy there is nothing GL could read the indices
    // from: drawing would make GL read through a null pointer.
    return indexBase != nullptr || m_boundBuffers[EBT_INDEX] != 0;
}

// ---- Passes ----

const core::u8* CCommonGLDriverBase::getPassAttributeMap(const CVertexStreams& streams,
                                                         core::u8 pass) const
{
    const CMaterial* material = getCurrentMaterial();
    return findAttributeMap(streams, material != nullptr ? material->getRenderer().get() : nullptr,
                            getCurrentTechnique(), pass);
}

void CCommonGLDriverBase::applyRenderPass(SRenderPass& pass, core::u8 index)
{
    applyPassState(pass.RenderState);
    pass.Changed = 0;
    setLastPass(getCurrentTechnique(), index);
}

void CCommonGLDriverBase::popPushedMatrices(core::u32 pushedMask)
{
    const core::u32 textureUnits = pushedMask >> 1;
    for (core::u32 unit = 0; unit < 32 && (textureUnits >> unit) != 0; ++unit)
    {
        if ((textureUnits & (1u << unit)) == 0)
        {
            continue;
        }
        if (m_activeTextureUnit != unit)
        {
            m_gl.activeTexture(unit);
            m_activeTextureUnit = unit;
        }
        m_gl.popMatrix();
    }
    if (textureUnits != 0)
    {
        m_gl.matrixMode(GL_MODELVIEW_MATRIX_MODE);
    }
    if ((pushedMask & 1u) != 0)
    {
        m_gl.popMatrix();
    }
}

// ---- 2D rectangle ----

void CCommonGLDriverBase::draw2DRectangle(const core::rect<core::s32>& dest,
                                          const core::rect<core::s32>& source, const SColor* colors,
                                          const core::rect<core::s32>* clip)
{
    const SColor* corners = colors != nullptr ? colors : WhiteCorners;
    boost::intrusive_ptr<ITexture> texture;
    const CMaterial* material = getCurrentMaterial();
    if (material != nullptr && material->getRenderer())
    {
        const core::u16 id = material->getRenderer()->getParameterID(ESPT_TEXTURE, 0);
        if (id != 0xFFFF)
        {
            (void)material->getParameter(id, 0, texture);
        }
    }

    core::rect<core::s32> area = dest;
    const core::s32 width = texture ? texture->getDescription().Width : 0;
    const core::s32 height = texture ? texture->getDescription().Height : 0;
    if (texture && width > 0 && height > 0)
    {
        const core::f32 w = static_cast<core::f32>(width);
        const core::f32 h = static_cast<core::f32>(height);
        core::rect<core::f32> texCoords(static_cast<core::f32>(source.upperLeftCorner.x) / w,
                                        static_cast<core::f32>(source.upperLeftCorner.y) / h,
                                        static_cast<core::f32>(source.lowerRightCorner.x) / w,
                                        static_cast<core::f32>(source.lowerRightCorner.y) / h);
        if (clip == nullptr || IVideoDriver::clip(area, texCoords, *clip, nullptr))
        {
            drawQuads(area, texCoords, corners);
        }
        return;
    }

    if (clip != nullptr)
    {
        core::position2d<core::s32>& upper = area.upperLeftCorner;
        core::position2d<core::s32>& lower = area.lowerRightCorner;
        lower.x = std::min(lower.x, clip->lowerRightCorner.x);
        lower.y = std::min(lower.y, clip->lowerRightCorner.y);
        upper.x = std::max(upper.x, clip->upperLeftCorner.x);
        upper.y = std::max(upper.y, clip->upperLeftCorner.y);
        if (lower.y < upper.y)
        {
            upper.y = lower.y;
        }
        if (lower.x < upper.x)
        {
            upper.x = lower.x;
        }
    }
    drawQuads(area, core::rect<core::f32>(0.0f, 0.0f, 0.0f, 0.0f), corners);
}

}  // namespace ferrix::video
