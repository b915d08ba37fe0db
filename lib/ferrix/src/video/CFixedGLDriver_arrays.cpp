// Matrices and client arrays of the fixed-function layer. The model-view matrix is view ×
// world, reloaded only when either changed; quantised positions and texture coordinates are
// undone by a pushed matrix for the one draw. Sphere-map coordinates that need the reflection
// vector are generated here in software into the draw's scratch arrays.
#include "ferrix/core/processBuffer.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CPrimitiveStream.h"
#include "ferrix/video/CVertexStreams.h"
#include "ferrix/video/IBuffer.h"
#include "ferrix/video/SColorf.h"
#include "ferrix/video/computeSphereMapTexCoords.h"
#include "video/CFixedGLDriver.h"
#include "video/CFixedGLDriver_softStreams.h"
#include "video/COpenGLESDriver.h"

#include <GLES/gl.h>

#include <cmath>
#include <cstdint>

namespace ferrix::video
{

namespace
{

/// GL component types by E_VERTEX_ATTRIBUTE_VALUE_TYPE; 32-bit integers have none in ES.
constexpr GLenum VertexTypeMap[EVAVT_COUNT] = {GL_BYTE, GL_UNSIGNED_BYTE, GL_SHORT, 0, 0,
                                               0,       GL_FLOAT};

bool hasData(const SVertexStream* stream)
{
    if (stream == nullptr)
    {
        return false;
    }
    const IBuffer* buffer = stream->Buffer.get();
    return buffer != nullptr &&
           (buffer->getUsage() != EBU_CLIENT_MEMORY || buffer->getLocalCopy() != nullptr) &&
           stream->ValueType < EVAVT_COUNT && VertexTypeMap[stream->ValueType] != 0;
}

const SVertexStream* streamOf(const CVertexStreams& streams, const core::u8* attributeMap,
                              core::u32 attribute)
{
    const core::u8 index = attributeMap != nullptr ? attributeMap[attribute] : 255;
    return index < streams.getStreamCount() ? streams.begin() + index : nullptr;
}

/// Whether stream's attribute is stored quantised (position or a texture-coordinate set).
bool isQuantized(const CVertexStreams& streams, const SVertexStream& stream)
{
    return stream.Attribute <= streams.getTexCoordCount() && stream.Attribute < 14 &&
           (streams.getFlags() &
            (core::u32(CVertexStreams::EF_QUANTIZED_BASE) << stream.Attribute)) != 0;
}

/// Scale s and translation o of the stream's dequantisation entry as a GL matrix.
void dequantizationMatrix(const CVertexStreams& streams, const SVertexStream& stream,
                          GLfloat (&m)[16])
{
    const core::vector3df& s = streams.getDequantizationScale(stream.Attribute);
    const core::vector3df& o = streams.getDequantizationOffset(stream.Attribute);
    const GLfloat values[16] = {s.x, 0, 0, 0, 0, s.y, 0, 0, 0, 0, s.z, 0, o.x, o.y, o.z, 1};
    std::copy(std::begin(values), std::end(values), std::begin(m));
}

}  // namespace

// ---- Matrices ----

template <class TDriver>
core::u32 CFixedGLDriver<TDriver>::commitMatrices(const CFixedGLShader& shader,
                                                  const CVertexStreams& streams,
                                                  const core::u8* attributeMap)
{
    core::u32 pushed = 0;
    const core::matrix4 modelView = this->getTransform(ETS_VIEW) * this->getTransform(ETS_WORLD);
    if ((m_matrixDirty & 0x3) != 0)
    {
        glLoadMatrixf(modelView.pointer());
        m_matrixDirty &= static_cast<core::u16>(~0x3u);
    }
    if ((m_matrixDirty & 0x4) != 0)
    {
        core::matrix4 projection = this->getTransform(ETS_PROJECTION);
        this->fixUpProjectionMatrix(projection);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection.pointer());
        glMatrixMode(GL_MODELVIEW);
        m_matrixDirty &= static_cast<core::u16>(~0x4u);
    }
    GLfloat m[16];
    const SVertexStream* position = streamOf(streams, attributeMap, EVA_POSITION);
    if (position != nullptr && isQuantized(streams, *position))
    {
        dequantizationMatrix(streams, *position, m);
        glPushMatrix();
        glMultMatrixf(m);
        pushed |= 1;
    }

    bool textureMode = false;
    const auto enterTextureMode = [&](core::u32 unit)
    {
        if (!textureMode)
        {
            glMatrixMode(GL_TEXTURE);
            textureMode = true;
        }
        this->activateTextureUnit(unit);
    };
    core::u32 texCoord = EVA_TEXCOORD0;
    for (core::u32 k = 0; k < shader.getUnitListSplit(); ++k)
    {
        const core::u32 unit = shader.getUnitList()[k];
        const bool generated = m_shadow.Units[unit].TexGen != ETGT_NONE;
        const core::u32 attribute = generated ? core::u32(EVA_NORMAL) : texCoord++;
        const SVertexStream* stream = streamOf(streams, attributeMap, attribute);
        if (stream == nullptr)
        {
            continue;
        }
        if (!generated && isQuantized(streams, *stream))
        {
            enterTextureMode(unit);
            dequantizationMatrix(streams, *stream, m);
            glPushMatrix();
            glMultMatrixf(m);
            pushed |= 1u << (unit + 1);
        }
        else if (generated)
        {
            // Simple sphere map: s = 0.5 n'.x + 0.5, t = -0.5 n'.y + 0.5 for the eye normal n'.
            enterTextureMode(unit);
            const GLfloat sphere[16] = {0.5f * modelView[0],
                                        -0.5f * modelView[1],
                                        modelView[2],
                                        0,
                                        0.5f * modelView[4],
                                        -0.5f * modelView[5],
                                        modelView[6],
                                        0,
                                        0.5f * modelView[8],
                                        -0.5f * modelView[9],
                                        modelView[10],
                                        0,
                                        0.5f,
                                        0.5f,
                                        0,
                                        1};
            glLoadMatrixf(sphere);
            m_identityTextureMatrices &= static_cast<core::u8>(~(1u << unit));
            if (stream->ValueType != EVAVT_FLOAT)
            {
                // Stored integers map onto -1 to 1.
                const bool bytes = stream->ValueType == EVAVT_BYTE;
                const GLfloat scale = bytes ? 2.0f / 255.0f : 2.0f / 65535.0f;
                const GLfloat offset = bytes ? 1.0f / 255.0f : 1.0f / 65535.0f;
                const GLfloat unpack[16] = {scale, 0, 0,     0, 0,      scale,  0,      0,
                                            0,     0, scale, 0, offset, offset, offset, 1};
                glPushMatrix();
                glMultMatrixf(unpack);
                pushed |= 1u << (unit + 1);
            }
        }
    }
    if (textureMode && (pushed >> 1) == 0)
    {
        glMatrixMode(GL_MODELVIEW);
    }
    return pushed;
}

// ---- Client arrays ----

template <class TDriver>
const core::u8* CFixedGLDriver<TDriver>::streamPointer(const SVertexStream& stream,
                                                       const IBuffer*& lastBuffer,
                                                       const core::u8*& dataBase)
{
    IBuffer* buffer = stream.Buffer.get();
    if (buffer != lastBuffer)
    {
        dataBase = this->makeBufferCurrent(*buffer, EBT_VERTEX);
        lastBuffer = buffer;
    }
    // With a GL buffer bound the "pointer" is the byte offset into it.
    return dataBase != nullptr
               ? dataBase + stream.Offset
               : reinterpret_cast<const core::u8*>(static_cast<std::uintptr_t>(stream.Offset));
}

template <class TDriver>
void CFixedGLDriver<TDriver>::setupArrays(const CFixedGLShader& shader,
                                          const CVertexStreams& streams,
                                          const core::u8* attributeMap,
                                          const CPrimitiveStream& primitives,
                                          detail::SFixedScratchArrays& scratch)
{
    const core::u32 wanted = shader.getClientArrayMask();
    core::u32 enabled = wanted;
    const core::u32 old = this->m_enabledAttributes;
    const IBuffer* lastBuffer = nullptr;
    const core::u8* dataBase = nullptr;
    const auto setArray = [&](GLenum array, core::u32 bit, bool on)
    {
        if (on && (old & bit) == 0)
        {
            glEnableClientState(array);
        }
        else if (!on && (old & bit) != 0)
        {
            glDisableClientState(array);
        }
    };

    const SVertexStream* position = streamOf(streams, attributeMap, EVA_POSITION);
    if (hasData(position))
    {
        const core::u8* pointer = streamPointer(*position, lastBuffer, dataBase);
        setArray(GL_VERTEX_ARRAY, 1u << EVA_POSITION, true);
        glVertexPointer(position->ComponentCount, VertexTypeMap[position->ValueType],
                        position->Stride, pointer);
    }

    const auto missingUnit = [&](core::u32 unit)
    {
        os::Printer::logf(ELL_WARNING, "missing tex coord component for unit %d",
                          static_cast<int>(unit));
        setClientActiveUnit(unit);
        setArray(GL_TEXTURE_COORD_ARRAY, 1u << (unit + 1), false);
        glMultiTexCoord4f(GL_TEXTURE0 + unit, 0, 0, 0, 0);
        enabled &= ~(1u << (unit + 1));
    };
    core::u32 texCoord = EVA_TEXCOORD0;
    for (core::u32 k = 0; k < shader.getUnitListSplit(); ++k)
    {
        const core::u32 unit = shader.getUnitList()[k];
        const bool generated = m_shadow.Units[unit].TexGen != ETGT_NONE;
        const SVertexStream* stream =
            streamOf(streams, attributeMap, generated ? core::u32(EVA_NORMAL) : texCoord++);
        if (stream == nullptr)
        {
            missingUnit(unit);
            continue;
        }
        if (!hasData(stream))
        {
            continue;
        }
        setClientActiveUnit(unit);
        setArray(GL_TEXTURE_COORD_ARRAY, 1u << (unit + 1), true);
        const core::u8* pointer = streamPointer(*stream, lastBuffer, dataBase);
        glTexCoordPointer(stream->ComponentCount, VertexTypeMap[stream->ValueType], stream->Stride,
                          pointer);
    }
    for (core::u32 k = shader.getUnitListSplit(); k < shader.getUnitListEnd(); ++k)
    {
        const core::u32 unit = shader.getUnitList()[k];
        if (!softTexGen(static_cast<E_TEX_GEN_TYPE>(m_shadow.Units[unit].TexGen), streams,
                        attributeMap, primitives, scratch.TexCoords[unit]))
        {
            missingUnit(unit);
            continue;
        }
        // Generated coordinates are client memory.
        if (this->m_boundBuffers[EBT_VERTEX] != 0)
        {
            this->m_gl.bindBuffer(GL_ARRAY_BUFFER, 0);
            this->m_boundBuffers[EBT_VERTEX] = 0;
        }
        lastBuffer = nullptr;
        setClientActiveUnit(unit);
        setArray(GL_TEXTURE_COORD_ARRAY, 1u << (unit + 1), true);
        glTexCoordPointer(2, GL_FLOAT, 0, scratch.TexCoords[unit] - primitives.VertexStart);
    }

    if ((wanted & (1u << EVA_NORMAL)) != 0)
    {
        const SVertexStream* normal = streamOf(streams, attributeMap, EVA_NORMAL);
        if (hasData(normal))
        {
            setArray(GL_NORMAL_ARRAY, 1u << EVA_NORMAL, true);
            const core::u8* pointer = streamPointer(*normal, lastBuffer, dataBase);
            glNormalPointer(VertexTypeMap[normal->ValueType], normal->Stride, pointer);
        }
        else
        {
            os::Printer::log("missing normal component", ELL_WARNING);
            setArray(GL_NORMAL_ARRAY, 1u << EVA_NORMAL, false);
            glNormal3f(0, 0, 1);
            enabled &= ~(1u << EVA_NORMAL);
        }
    }

    constexpr core::u32 COLOR_BIT = 1u << EVA_COLOR0;
    const SVertexStream* color = streamOf(streams, attributeMap, EVA_COLOR0);
    const auto constantColor = [&](core::f32 r, core::f32 g, core::f32 b, core::f32 a)
    {
        setArray(GL_COLOR_ARRAY, COLOR_BIT, false);
        glColor4f(r, g, b, a);
        enabled &= ~COLOR_BIT;
    };
    if ((wanted & COLOR_BIT) == 0)
    {
        if (m_colorGen == ECG_CONSTANT_COLOR)
        {
            const SColorf constant(m_colorGenConstant);
            constantColor(constant.r, constant.g, constant.b, constant.a);
        }
    }
    else if (m_colorGen == ECG_OBJECTSPACE_DIRECTIONAL)
    {
        core::vector3df light = colorGenLightVector(m_colorGen);
        if (light.getLengthSQ() > 0.0f)
        {
            light.normalize();
        }
        constantColor(0.5f * light.x + 0.5f, 0.5f * light.y + 0.5f, 0.5f * light.z + 0.5f, 1.0f);
    }
    else if ((m_colorGen >= ECG_OBJECTSPACE_POINT &&
              softColorGen(m_colorGen, streams, attributeMap, primitives, scratch.Colors)) ||
             (m_colorGen == ECG_NONE && !hasData(color) && m_shadow.Lighting &&
              m_shadow.ColorMaterial && fillColorArray(primitives, m_unlitDiffuse, scratch.Colors)))
    {
        // Generated colours are client memory. A lit draw with colour material and no colour
        // stream gets its material colour as an array too: GL may keep the old material when
        // only the current colour is set (Mesa does when the colour equals its last value).
        if (this->m_boundBuffers[EBT_VERTEX] != 0)
        {
            this->m_gl.bindBuffer(GL_ARRAY_BUFFER, 0);
            this->m_boundBuffers[EBT_VERTEX] = 0;
        }
        setArray(GL_COLOR_ARRAY, COLOR_BIT, true);
        glColorPointer(4, GL_FLOAT, 0, scratch.Colors - primitives.VertexStart);
    }
    else if (m_colorGen < ECG_OBJECTSPACE_DIRECTIONAL && hasData(color) &&
             color->ComponentCount == 4)
    {
        setArray(GL_COLOR_ARRAY, COLOR_BIT, true);
        const core::u8* pointer = streamPointer(*color, lastBuffer, dataBase);
        glColor4ub(255, 255, 255, 255);
        glColorPointer(4, VertexTypeMap[color->ValueType], color->Stride, pointer);
    }
    else
    {
        // No colour stream, or light-vector colours that could not be made: the material
        // colour stands in.
        const SColorf diffuse(m_unlitDiffuse);
        constantColor(diffuse.r, diffuse.g, diffuse.b, diffuse.a);
    }
    this->m_enabledAttributes = enabled;
}

// ---- Software texture coordinates ----

template <class TDriver>
bool CFixedGLDriver<TDriver>::softTexGen(E_TEX_GEN_TYPE type, const CVertexStreams& streams,
                                         const core::u8* attributeMap,
                                         const CPrimitiveStream& primitives,
                                         core::vector2df*& scratch)
{
    // Only the sphere map needs the processor; the simple one is made by the texture matrix.
    if (type != ETGT_SPHERE_MAP)
    {
        return false;
    }
    const core::u32 first = primitives.VertexStart;
    const core::u32 count = primitives.VertexEnd > first ? primitives.VertexEnd - first : 0;
    core::releaseProcessBuffer(scratch);
    scratch = static_cast<core::vector2df*>(
        core::allocProcessBuffer(static_cast<core::s32>(count * sizeof(core::vector2df))));
    if (scratch == nullptr && count != 0)
    {
        os::Printer::log("softTexGen", "failed to allocate process buffer for tex gen", ELL_ERROR);
        return false;
    }
    const detail::CSoftStreamReader positions(streams, attributeMap, EVA_POSITION, "softTexGen",
                                              detail::SOFT_POSITION_MESSAGES);
    if (!positions.ok())
    {
        return false;
    }
    const detail::CSoftStreamReader normals(streams, attributeMap, EVA_NORMAL, "softTexGen",
                                            detail::SOFT_NORMAL_MESSAGES);
    if (!normals.ok())
    {
        return false;
    }
    const core::matrix4 modelView = this->getTransform(ETS_VIEW) * this->getTransform(ETS_WORLD);
    computeSphereMapTexCoords(modelView, nullptr, count, positions.address(first),
                              positions.stride(), normals.address(first), normals.stride(), scratch,
                              sizeof(core::vector2df));
    return true;
}

template core::u32 CFixedGLDriver<COpenGLESDriver>::commitMatrices(const CFixedGLShader&,
                                                                   const CVertexStreams&,
                                                                   const core::u8*);
template void CFixedGLDriver<COpenGLESDriver>::setupArrays(const CFixedGLShader&,
                                                           const CVertexStreams&, const core::u8*,
                                                           const CPrimitiveStream&,
                                                           detail::SFixedScratchArrays&);
template bool CFixedGLDriver<COpenGLESDriver>::softTexGen(E_TEX_GEN_TYPE, const CVertexStreams&,
                                                          const core::u8*, const CPrimitiveStream&,
                                                          core::vector2df*&);

}  // namespace ferrix::video
