// The programmable layer's matrices, start, frame end and state restore. The layer keeps its
// own copies of view, world and projection (the projection fixed up for GL) and 19 matrices
// derived from them; a source change only sets dirty bits and a slot is recomputed when a
// shader asks for it.
#include "video/CProgrammableGLDriver.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>

namespace ferrix::video
{

// ---- Construction ----

template <class TShaderHandler>
CProgrammableGLDriver<TShaderHandler>::CProgrammableGLDriver(IDevice* device)
    : Base(device, new (memory::EMH_DEFAULT) CGLSLShaderManager())
{
}

// ---- Transforms ----

template <class TShaderHandler>
void CProgrammableGLDriver<TShaderHandler>::setTransform(E_TRANSFORMATION_STATE state,
                                                         const core::matrix4& matrix)
{
    // A copy: flushing may draw, and matrix may live where a draw writes.
    const core::matrix4 value = matrix;
    this->storeTransform(state, value);
    switch (state)
    {
        case ETS_WORLD:
            m_world = value;
            m_dirtyMask |= WORLD_DEPENDENTS;
            break;
        case ETS_PROJECTION:
        {
            // The pending batch was built for the old matrices; it is drawn under them.
            this->flush();
            core::matrix4 projection = value;
            this->fixUpProjectionMatrix(projection);
            m_projection = projection;
            m_dirtyMask |= PROJECTION_DEPENDENTS;
            break;
        }
        case ETS_VIEW:
            this->flush();
            m_view = value;
            m_dirtyMask |= VIEW_DEPENDENTS;
            break;
        default:
            break;
    }
}

template <class TShaderHandler>
const core::matrix4& CProgrammableGLDriver<TShaderHandler>::getDerivedMatrix(core::u32 slot)
{
    if (slot >= DERIVED_MATRIX_COUNT)
    {
        return core::IdentityMatrix;
    }
    if ((m_dirtyMask & (1u << slot)) != 0)
    {
        computeDerivedMatrix(slot);
        m_dirtyMask &= ~(1u << slot);
    }
    return m_derived[slot];
}

template <class TShaderHandler>
void CProgrammableGLDriver<TShaderHandler>::computeDerivedMatrix(core::u32 slot)
{
    using M = core::matrix4;
    // A singular source gives an all-zero inverse rather than a stale one.
    const auto inverse = [](const M& m) { return M(m, M::EM4CONST_INVERSE); };
    M& out = m_derived[slot];
    switch (slot)
    {
        case 0:
            out = m_view * m_world;
            break;
        case 1:
            out = (m_projection * m_view) * m_world;
            break;
        case 2:
            out = inverse(m_world);
            break;
        case 3:
            out = inverse(m_view);
            break;
        case 4:
            // The view-projection slots multiply in this order, unlike the slots of the
            // model-view-projection.
            out = inverse(m_view * m_projection);
            break;
        case 5:
            out = inverse(getDerivedMatrix(0));
            break;
        case 6:
            out = inverse(getDerivedMatrix(1));
            break;
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
            out = getDerivedMatrix(slot - 5).getTransposed();
            break;
        case 12:
            out = m_world.getTransposed();
            break;
        case 13:
            out = m_view.getTransposed();
            break;
        case 14:
        case 15:
            out = getDerivedMatrix(slot - 14).getTransposed();
            break;
        case 16:
            out = inverse(m_projection);
            break;
        case 17:
            out = m_projection.getTransposed();
            break;
        case 18:
            out = getDerivedMatrix(16).getTransposed();
            break;
        default:
            break;
    }
}

// ---- Start and frame ----

template <class TShaderHandler>
bool CProgrammableGLDriver<TShaderHandler>::initPipelineLayer(const core::dimension2d<core::s32>&)
{
    if (!m_shaderHandler.doVersionCheck(this->getGLVersion(), this->m_gl))
    {
        return false;
    }
    (void)m_shaderHandler.initShaderHandler(this->getShaderManager());
    m_maxVertexAttributes = this->m_gl.getInteger(GL_MAX_VERTEX_ATTRIBS, 0);
    return true;
}

template <class TShaderHandler>
bool CProgrammableGLDriver<TShaderHandler>::swapBuffersImpl(core::s32 flags)
{
    if (flags != 0)
    {
        this->clearBuffers(flags);
    }
    return true;
}

// ---- Materials ----

template <class TShaderHandler>
void CProgrammableGLDriver<TShaderHandler>::commitPipeline(CMaterial& material, SRenderPass& pass)
{
    IShader* shader = pass.Shader.get();
    if (shader == nullptr)
    {
        return;
    }
    // Every shader of this driver comes from its GLSL shader manager.
    const CGLSLShader& program = static_cast<const CGLSLShader&>(*shader);
    if (shader != this->m_currentShader)
    {
        this->m_gl.useProgram(program.getProgram());
        this->m_currentShader = shader;
    }
    const std::size_t count =
        std::min<std::size_t>(pass.MaterialBindingCount, pass.Bindings.size());
    commitCurrentMaterialParametersAux(program, material, pass.Bindings.data(),
                                       pass.Bindings.data() + count);
}

// ---- State restore ----

template <class TShaderHandler>
void CProgrammableGLDriver<TShaderHandler>::restoreShadowState()
{
    this->restoreRenderState();

    IShader* shader = this->m_currentShader;
    if (shader != nullptr)
    {
        this->m_gl.useProgram(static_cast<const CGLSLShader&>(*shader).getProgram());
        const core::s32 maximum = m_maxVertexAttributes > 0 ? m_maxVertexAttributes : 0;
        const core::s32 masked = std::min<core::s32>(maximum, 32);
        for (core::s32 location = 0; location < maximum; ++location)
        {
            const bool on =
                location < masked && (this->m_enabledAttributes & (1u << location)) != 0;
            this->m_gl.enableVertexAttribArray(static_cast<GLuint>(location), on);
        }
    }

    this->unbindAllTextures();

    CMaterial* material = this->getCurrentMaterial();
    CMaterialRenderer* renderer = material != nullptr ? material->getRenderer().get() : nullptr;
    SRenderPass* pass =
        renderer != nullptr ? renderer->getRenderPass(this->getCurrentTechnique(), 0) : nullptr;
    // The locations of the pass's shader mean nothing to another program.
    if (pass != nullptr && pass->Shader.get() == shader && shader != nullptr)
    {
        const std::size_t count = pass->getLocalBindingCount();
        commitCurrentMaterialParametersAux(static_cast<const CGLSLShader&>(*shader), *material,
                                           pass->Bindings.data(), pass->Bindings.data() + count);
    }
}

template class CProgrammableGLDriver<CGLSLShaderHandler>;

}  // namespace ferrix::video
