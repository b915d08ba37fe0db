// Uniform uploads of the programmable layer: the material and global parameters of a pass's
// binding ranges, the light properties and the automatic values the driver computes itself.
// Uniform values are not cached: every call sends what it is asked for.
#include "ferrix/core/processBuffer.h"
#include "ferrix/core/vector2d.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/core/vector4d.h"
#include "ferrix/os/Timer.h"
#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/CLight.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/CVertexStreams.h"
#include "video/CProgrammableGLDriver.h"
#include "video/materialParameterSource.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace ferrix::video
{

namespace
{

/// 1/255 as the float with bits 0x3B808081.
constexpr core::f32 INVERSE_255 = 1.0f / 255.0f;

/// Elements an upload keeps on the stack; larger arrays go to the process buffers.
constexpr core::u32 STACK_ELEMENTS = 16;

/// The values of one upload: on the stack when small, else in a process buffer. get() is null
/// when the scratch heap could not serve the request.
template <class T>
class SUploadArray
{
public:
    explicit SUploadArray(core::u32 count)
        : m_heap(count > STACK_ELEMENTS
                     ? static_cast<T*>(core::allocProcessBuffer(
                           static_cast<core::s32>(static_cast<std::size_t>(count) * sizeof(T))))
                     : nullptr),
          m_data(count > STACK_ELEMENTS ? m_heap : m_stack)
    {
        if (m_data != nullptr)
        {
            std::memset(static_cast<void*>(m_data), 0, static_cast<std::size_t>(count) * sizeof(T));
        }
    }
    ~SUploadArray() { core::releaseProcessBuffer(m_heap); }
    SUploadArray(const SUploadArray&) = delete;
    SUploadArray& operator=(const SUploadArray&) = delete;

    T* get() const { return m_data; }

private:
    T m_stack[STACK_ELEMENTS] = {};
    T* m_heap;
    T* m_data;
};

using detail::readElement;
using detail::sourceDefinition;

/// Truncation toward zero, kept within the int range (NaN gives 0).
GLint truncateToInt(core::f32 value)
{
    if (!(value == value))
    {
        return 0;
    }
    if (value >= static_cast<core::f32>(std::numeric_limits<GLint>::max()))
    {
        return std::numeric_limits<GLint>::max();
    }
    if (value <= static_cast<core::f32>(std::numeric_limits<GLint>::min()))
    {
        return std::numeric_limits<GLint>::min();
    }
    return static_cast<GLint>(value);
}

/// Gathers count elements of parameter id as TElement (a scalar or a vector of TScalar) into
/// out, one after another; elements the source lacks stay zero.
template <class TElement, class TScalar, class TSource>
void gatherElements(const TSource& source, core::u16 id, core::u32 count, TScalar* out)
{
    static_assert(sizeof(TElement) % sizeof(TScalar) == 0);
    for (core::u32 i = 0; i < count; ++i)
    {
        TElement value{};
        (void)readElement(source, id, i, value);
        std::memcpy(out + static_cast<std::size_t>(i) * (sizeof(TElement) / sizeof(TScalar)),
                    &value, sizeof(TElement));
    }
}

/// Gathers count elements of a vector value type of components TScalar values each.
template <class TScalar, class TSource>
void gatherVectors(const TSource& source, core::u16 id, core::u32 count, core::u32 components,
                   TScalar* out)
{
    switch (components)
    {
        case 1:
            gatherElements<TScalar>(source, id, count, out);
            break;
        case 2:
            gatherElements<core::vector2d<TScalar>>(source, id, count, out);
            break;
        case 3:
            gatherElements<core::vector3d<TScalar>>(source, id, count, out);
            break;
        default:
            gatherElements<core::vector4d<TScalar>>(source, id, count, out);
            break;
    }
}

}  // namespace

// ---- Material and global parameters ----

template <class TShaderHandler>
template <class TSource>
void CProgrammableGLDriver<TShaderHandler>::commitCurrentMaterialParametersAux(
    const CGLSLShader& shader, const TSource& source, const SShaderParameterBinding* first,
    const SShaderParameterBinding* end)
{
    core::u32 unit = 0;
    for (const SShaderParameterBinding* binding = first; binding != end; ++binding)
    {
        const core::u8 stage = static_cast<core::u8>(binding->ShaderParameter >> 15);
        const core::u16 index = static_cast<core::u16>(binding->ShaderParameter & 0x7FFF);
        const SShaderParameterDef* sourceDef = sourceDefinition(source, binding->SourceParameter);
        if (index >= shader.getParameterCount(stage) || sourceDef == nullptr)
        {
            continue;
        }
        const SShaderParameterDef& def = shader.getParameterDef(stage, index);
        if (sourceDef->ValueType >= ESPVT_SAMPLER2D && sourceDef->ValueType <= ESPVT_SAMPLERRECT)
        {
            if (uploadTexture(source, binding->SourceParameter, *sourceDef, def, unit))
            {
                ++unit;
            }
        }
        else
        {
            uploadValues(shader, source, binding->SourceParameter, *sourceDef, def);
        }
    }
}

template <class TShaderHandler>
template <class TSource>
void CProgrammableGLDriver<TShaderHandler>::uploadValues(const CGLSLShader& shader,
                                                         const TSource& source, core::u16 id,
                                                         const SShaderParameterDef& sourceDef,
                                                         const SShaderParameterDef& def)
{
    const GLint location = static_cast<GLint>(def.Location);
    const core::u32 count = def.ArraySize;
    if (count == 0)
    {
        return;
    }
    detail::COpenGLCalls& gl = this->m_gl;
    const GLsizei elements = static_cast<GLsizei>(count);
    switch (sourceDef.ValueType)
    {
        case ESPVT_INT:
        case ESPVT_INT2:
        case ESPVT_INT3:
        case ESPVT_INT4:
        {
            const core::u32 components = sourceDef.ValueType - ESPVT_INT + 1u;
            const SUploadArray<GLint> values(count * components);
            if (values.get() != nullptr)
            {
                gatherVectors(source, id, count, components, values.get());
                gl.uniformiv(location, components, elements, values.get());
            }
            break;
        }
        case ESPVT_FLOAT:
        case ESPVT_FLOAT2:
        case ESPVT_FLOAT3:
        case ESPVT_FLOAT4:
        {
            const core::u32 components = sourceDef.ValueType - ESPVT_FLOAT + 1u;
            const SUploadArray<GLfloat> values(count * components);
            if (values.get() != nullptr)
            {
                gatherVectors(source, id, count, components, values.get());
                gl.uniformfv(location, components, elements, values.get());
            }
            break;
        }
        case ESPVT_COLORF:
        {
            const SUploadArray<GLfloat> values(count * 4);
            if (values.get() != nullptr)
            {
                for (core::u32 i = 0; i < count; ++i)
                {
                    SColorf color(0.0f, 0.0f, 0.0f, 0.0f);
                    (void)readElement(source, id, i, color);
                    GLfloat* out = values.get() + 4 * i;
                    out[0] = color.r;
                    out[1] = color.g;
                    out[2] = color.b;
                    out[3] = color.a;
                }
                gl.uniformfv(location, 4, elements, values.get());
            }
            break;
        }
        case ESPVT_FLOAT4X4:
        {
            if (count == 1)
            {
                core::matrix4 matrix;
                (void)readElement(source, id, 0, matrix);
                gl.uniformMatrix4fv(location, 1, matrix.pointer());
                break;
            }
            const core::SScopedProcessArray<GLfloat> values(static_cast<std::size_t>(count) * 16);
            if (values.get() != nullptr)
            {
                for (core::u32 i = 0; i < count; ++i)
                {
                    core::matrix4 matrix;
                    (void)readElement(source, id, i, matrix);
                    std::memcpy(values.get() + 16 * static_cast<std::size_t>(i), matrix.pointer(),
                                16 * sizeof(GLfloat));
                }
                gl.uniformMatrix4fv(location, elements, values.get());
            }
            break;
        }
        case ESPVT_COLOR:
        {
            const core::SScopedProcessArray<GLfloat> values(static_cast<std::size_t>(count) * 4);
            if (values.get() != nullptr)
            {
                for (core::u32 i = 0; i < count; ++i)
                {
                    SColor color(0);
                    (void)readElement(source, id, i, color);
                    core::u8 bytes[4];
                    std::memcpy(bytes, &color.color, sizeof(bytes));
                    for (core::u32 b = 0; b < 4; ++b)
                    {
                        values[4 * static_cast<std::size_t>(i) + b] =
                            static_cast<GLfloat>(bytes[b]) * INVERSE_255;
                    }
                }
                gl.uniformfv(location, 4, elements, values.get());
            }
            break;
        }
        case ESPVT_LIGHT:
        {
            boost::intrusive_ptr<CLight> light;
            (void)readElement(source, id, 0, light);
            commitLightParameter(shader, light.get(), def);
            break;
        }
        default:
            // ubyte, float2x2 and float3x3 are not sent.
            break;
    }
}

template <class TShaderHandler>
template <class TSource>
bool CProgrammableGLDriver<TShaderHandler>::uploadTexture(const TSource& source, core::u16 id,
                                                          const SShaderParameterDef& sourceDef,
                                                          const SShaderParameterDef& def,
                                                          core::u32 unit)
{
    const E_TEXTURE_TYPE type = static_cast<E_TEXTURE_TYPE>(sourceDef.ValueType - ESPVT_SAMPLER2D);
    boost::intrusive_ptr<ITexture> texture;
    (void)readElement(source, id, 0, texture);
    texture = this->resolveTexture(texture, type);

    const GLint location = static_cast<GLint>(def.Location);
    if (def.Type == ESPT_TEXTURE_BIAS)
    {
        this->m_gl.uniform1f(location, texture ? texture->getLODBias() : 0.0f);
        return false;
    }
    texture = this->getStandInTexture(texture);
    const E_TEXTURE_TYPE boundType =
        texture ? static_cast<E_TEXTURE_TYPE>(texture->getType()) : type;
    (void)this->setTexture(unit, texture.get(), boundType);
    this->m_gl.uniform1i(location, static_cast<GLint>(unit));
    return true;
}

// ---- Lights ----

template <class TShaderHandler>
void CProgrammableGLDriver<TShaderHandler>::commitLightParameter(const CGLSLShader&,
                                                                 const CLight* light,
                                                                 const SShaderParameterDef& def)
{
    if (light == nullptr)
    {
        return;
    }
    const core::matrix4* transformation = light->getTransformationSource().Matrix;
    const core::matrix4& m = transformation != nullptr ? *transformation : core::IdentityMatrix;
    const GLint location = static_cast<GLint>(def.Location);
    detail::COpenGLCalls& gl = this->m_gl;

    // Vectors of three or four components go by the uniform's value type.
    const auto sendVector = [&](const GLfloat* vector)
    {
        if (def.ValueType == ESPVT_FLOAT3)
        {
            gl.uniformfv(location, 3, 1, vector);
        }
        else if (def.ValueType == ESPVT_FLOAT4)
        {
            gl.uniformfv(location, 4, 1, vector);
        }
    };
    const auto sendColor = [&](const SColorf& color)
    {
        const GLfloat vector[4] = {color.r, color.g, color.b, color.a};
        sendVector(vector);
    };

    switch (def.Type)
    {
        case ESPT_LIGHT_POSITION:
        {
            const GLfloat direction[4] = {m[8], m[9], m[10], 0.0f};
            const GLfloat position[4] = {m[12], m[13], m[14], 1.0f};
            sendVector(light->Type == ELT_DIRECTIONAL ? direction : position);
            break;
        }
        case ESPT_LIGHT_DIRECTION:
        {
            const GLfloat direction[4] = {m[8], m[9], m[10], 0.0f};
            sendVector(direction);
            break;
        }
        case ESPT_LIGHT_ATTENUATION:
        {
            const GLfloat attenuation[3] = {light->Attenuation.x, light->Attenuation.y,
                                            light->Attenuation.z};
            gl.uniformfv(location, 3, 1, attenuation);
            break;
        }
        case ESPT_LIGHT_AMBIENT_COLOR:
            sendColor(light->AmbientColor);
            break;
        case ESPT_LIGHT_DIFFUSE_COLOR:
            sendColor(light->DiffuseColor);
            break;
        case ESPT_LIGHT_SPECULAR_COLOR:
            sendColor(light->SpecularColor);
            break;
        case ESPT_LIGHT_SPOT_EXPONENT:
            gl.uniform1f(location, light->Falloff);
            break;
        case ESPT_LIGHT_SPOT_CUTOFF:
            gl.uniform1f(location, light->OuterCone);
            break;
        default:
            break;
    }
}

// ---- Automatic parameters ----

template <class TShaderHandler>
void CProgrammableGLDriver<TShaderHandler>::commitCurrentMaterialAutomaticParameters(
    const CGLSLShader& shader, const CVertexStreams& streams, const core::u8* attributeMap)
{
    // A quantised position stream: the world takes the dequantisation over, for this call only.
    bool dequantised = false;
    const core::u8 position = attributeMap != nullptr ? attributeMap[EVA_POSITION] : 255;
    if (position < streams.getStreamCount())
    {
        const core::u32 attribute = streams.begin()[position].Attribute;
        if (attribute <= streams.getTexCoordCount() && attribute < 14 &&
            (streams.getFlags() & (core::u32(CVertexStreams::EF_QUANTIZED_BASE) << attribute)) != 0)
        {
            const core::vector3df& s = streams.getDequantizationScale(attribute);
            const core::vector3df& o = streams.getDequantizationOffset(attribute);
            core::matrix4& w = m_world;
            for (core::u32 row = 0; row < 3; ++row)
            {
                w[12 + row] = w[12 + row] + o.x * w[row] + o.y * w[4 + row] + o.z * w[8 + row];
            }
            for (core::u32 row = 0; row < 3; ++row)
            {
                w[row] = w[row] * s.x;
                w[4 + row] = w[4 + row] * s.y;
                w[8 + row] = w[8 + row] * s.z;
            }
            m_dirtyMask |= WORLD_DEPENDENTS;
            dequantised = true;
        }
    }

    for (core::u8 stage = 0; stage < ESS_COUNT; ++stage)
    {
        const core::u16 count =
            std::min(shader.getAutomaticParameterCount(stage), shader.getParameterCount(stage));
        for (core::u16 i = 0; i < count; ++i)
        {
            uploadAutomaticParameter(shader.getParameterDef(stage, i));
        }
    }

    if (dequantised)
    {
        m_world = this->getTransform(ETS_WORLD);
        m_dirtyMask |= WORLD_DEPENDENTS;
    }
}

template <class TShaderHandler>
void CProgrammableGLDriver<TShaderHandler>::uploadMatrix(const SShaderParameterDef& def,
                                                         const core::matrix4& matrix)
{
    this->m_gl.uniformMatrix4fv(static_cast<GLint>(def.Location), 1, matrix.pointer());
}

template <class TShaderHandler>
void CProgrammableGLDriver<TShaderHandler>::uploadAutomaticParameter(const SShaderParameterDef& def)
{
    detail::COpenGLCalls& gl = this->m_gl;
    const GLint location = static_cast<GLint>(def.Location);
    switch (def.Type)
    {
        case ESPT_POINT_SIZE:
            gl.uniform1f(location, this->m_mirror.PointSize);
            return;
        case ESPT_MODEL_MATRIX:
            uploadMatrix(def, m_world);
            return;
        case ESPT_VIEW_MATRIX:
            uploadMatrix(def, m_view);
            return;
        case ESPT_PROJECTION_MATRIX:
            uploadMatrix(def, m_projection);
            return;
        case ESPT_CAMERA_NEAR_AND_FAR:
        {
            // From the projection as set, before GL's fix-up.
            const core::matrix4& p = this->getTransform(ETS_PROJECTION);
            const GLfloat range[2] = {-p[14] / p[10], -p[14] / (p[10] - 1.0f)};
            if (def.ValueType == ESPVT_FLOAT2)
            {
                gl.uniformfv(location, 2, 1, range);
            }
            else if (def.ValueType == ESPVT_INT2)
            {
                const GLint values[2] = {truncateToInt(range[0]), truncateToInt(range[1])};
                gl.uniformiv(location, 2, 1, values);
            }
            return;
        }
        case ESPT_EYE_POSITION:
        {
            const core::matrix4& inverseView = getDerivedMatrix(3);
            gl.uniformfv(location, def.ValueType == ESPVT_FLOAT4 ? 4 : 3, 1,
                         inverseView.pointer() + 12);
            return;
        }
        case ESPT_VIEWPORT:
        case ESPT_VIEWPORT_DIMENSIONS:
        case ESPT_VIEWPORT_DIMENSIONS_INVERSE:
        {
            const boost::intrusive_ptr<IRenderTarget> target = this->getCurrentRenderTarget();
            if (!target)
            {
                return;
            }
            const core::rect<core::s32>& v = target->getViewport();
            const core::s32 x0 = v.upperLeftCorner.x;
            const core::s32 y0 = v.upperLeftCorner.y;
            const core::s32 width = v.lowerRightCorner.x - x0;
            const core::s32 height = v.lowerRightCorner.y - y0;
            const core::f32 w = static_cast<core::f32>(width);
            const core::f32 h = static_cast<core::f32>(height);
            if (def.Type == ESPT_VIEWPORT && def.ValueType == ESPVT_FLOAT4)
            {
                const GLfloat values[4] = {static_cast<GLfloat>(x0), static_cast<GLfloat>(y0), w,
                                           h};
                gl.uniformfv(location, 4, 1, values);
            }
            else if (def.Type == ESPT_VIEWPORT && def.ValueType == ESPVT_INT4)
            {
                const GLint values[4] = {x0, y0, width, height};
                gl.uniformiv(location, 4, 1, values);
            }
            else if (def.Type == ESPT_VIEWPORT_DIMENSIONS && def.ValueType == ESPVT_FLOAT2)
            {
                const GLfloat values[2] = {w, h};
                gl.uniformfv(location, 2, 1, values);
            }
            else if (def.Type == ESPT_VIEWPORT_DIMENSIONS && def.ValueType == ESPVT_INT2)
            {
                const GLint values[2] = {width, height};
                gl.uniformiv(location, 2, 1, values);
            }
            else if (def.Type == ESPT_VIEWPORT_DIMENSIONS_INVERSE && def.ValueType == ESPVT_FLOAT2)
            {
                const GLfloat values[2] = {1.0f / w, 1.0f / h};
                gl.uniformfv(location, 2, 1, values);
            }
            return;
        }
        case ESPT_TIME:
        {
            const core::u32 timeMs = os::Timer::getTime();
            if (def.ValueType == ESPVT_FLOAT)
            {
                gl.uniform1f(location, static_cast<GLfloat>(static_cast<double>(timeMs) / 1000.0));
            }
            else if (def.ValueType == ESPVT_INT)
            {
                const GLint value = static_cast<GLint>(timeMs);
                gl.uniformiv(location, 1, 1, &value);
            }
            return;
        }
        default:
            break;
    }
    if (def.Type >= ESPT_MODEL_VIEW_MATRIX && def.Type <= ESPT_PROJECTION_MATRIX_INVERSE_TRANSPOSE)
    {
        uploadMatrix(def, getDerivedMatrix(def.Type - ESPT_MODEL_VIEW_MATRIX));
    }
}

template void CProgrammableGLDriver<CGLSLShaderHandler>::commitCurrentMaterialParametersAux<
    CMaterial>(const CGLSLShader&, const CMaterial&, const SShaderParameterBinding*,
               const SShaderParameterBinding*);
template void CProgrammableGLDriver<CGLSLShaderHandler>::commitCurrentMaterialParametersAux<
    CGlobalMaterialParameterManager>(const CGLSLShader&, const CGlobalMaterialParameterManager&,
                                     const SShaderParameterBinding*,
                                     const SShaderParameterBinding*);
template void CProgrammableGLDriver<CGLSLShaderHandler>::commitCurrentMaterialAutomaticParameters(
    const CGLSLShader&, const CVertexStreams&, const core::u8*);
template void CProgrammableGLDriver<CGLSLShaderHandler>::commitLightParameter(
    const CGLSLShader&, const CLight*, const SShaderParameterDef&);

}  // namespace ferrix::video
