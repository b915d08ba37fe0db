// The generic vertex attributes of a draw: every attribute a program reads is pointed at the
// stream that feeds it, or fed a constant default, and only the arrays whose enabled state
// changes are switched.
#include "ferrix/video/CVertexStreams.h"
#include "ferrix/video/IBuffer.h"
#include "video/CProgrammableGLDriver.h"

#include <GLES2/gl2.h>

#include <cstdint>

namespace ferrix::video
{

namespace
{

/// GL component types by E_VERTEX_ATTRIBUTE_VALUE_TYPE; 32-bit integers have none in ES.
constexpr GLenum VertexAttributeTypeMap[EVAVT_COUNT] = {
    GL_BYTE, GL_UNSIGNED_BYTE, GL_SHORT, GL_UNSIGNED_SHORT, 0, 0, GL_FLOAT};

/// Attributes whose integer values are not normalised: the position and the skin indices.
constexpr core::u32 NORMALIZED_ATTRIBUTES = 0xDFFFFFFEu;

/// Whether stream can feed an attribute: a buffer with data where GL can read it, and a value
/// type and component count GL accepts.
bool hasData(const SVertexStream& stream)
{
    const IBuffer* buffer = stream.Buffer.get();
    if (buffer == nullptr ||
        (buffer->getUsage() == EBU_CLIENT_MEMORY && buffer->getLocalCopy() == nullptr))
    {
        return false;
    }
    return stream.ValueType < EVAVT_COUNT && VertexAttributeTypeMap[stream.ValueType] != 0 &&
           stream.ComponentCount >= 1 && stream.ComponentCount <= 4;
}

}  // namespace

template <class TShaderHandler>
const core::f32 CProgrammableGLDriver<TShaderHandler>::DefaultAttributeValue[EVA_COUNT][4] = {
    {0, 0, 0, 1},  // position
    {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1},
    {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1},
    {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1},  // texture coordinates 0 to 15
    {0, 0, 1, 1},                                            // normal
    {1, 1, 1, 1}, {1, 1, 1, 1},                              // colours
    {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1},  // tangents
    {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1},  // binormals
    {0, 0, 0, 1}, {0, 0, 0, 1}};                             // skin weights and indices

template <class TShaderHandler>
void CProgrammableGLDriver<TShaderHandler>::setupArrays(const CGLSLShader& shader,
                                                        const CVertexStreams& streams,
                                                        const core::u8* attributeMap)
{
    detail::COpenGLCalls& gl = this->m_gl;
    core::u32 enabled = 0;
    const IBuffer* lastBuffer = nullptr;
    const core::u8* dataBase = nullptr;

    for (core::u8 i = 0; i < shader.getVertexAttributeCount(); ++i)
    {
        const SShaderVertexAttribute& entry = shader.getVertexAttribute(i);
        // Attributes the engine does not know get nothing: it has no default for them.
        if (entry.Attribute >= EVA_COUNT || entry.Location >= 32)
        {
            continue;
        }
        const GLuint location = entry.Location;
        const core::u8 index = attributeMap != nullptr ? attributeMap[entry.Attribute] : 255;
        const SVertexStream* stream =
            index < streams.getStreamCount() ? streams.begin() + index : nullptr;
        if (stream == nullptr || !hasData(*stream))
        {
            const core::f32* value = DefaultAttributeValue[entry.Attribute];
            gl.vertexAttrib4f(location, value[0], value[1], value[2], value[3]);
            continue;
        }

        IBuffer* buffer = stream->Buffer.get();
        if (buffer != lastBuffer)
        {
            // Attributes read from the vertex-array binding whatever the buffer's own type.
            dataBase = this->makeBufferCurrent(*buffer, EBT_VERTEX);
            lastBuffer = buffer;
        }
        if (dataBase == nullptr && this->m_boundBuffers[EBT_VERTEX] == 0)
        {
            // Neither a GL buffer nor client bytes: nothing to point at.
            const core::f32* value = DefaultAttributeValue[entry.Attribute];
            gl.vertexAttrib4f(location, value[0], value[1], value[2], value[3]);
            continue;
        }
        const bool normalized = stream->ValueType != EVAVT_FLOAT &&
                                (NORMALIZED_ATTRIBUTES & (1u << entry.Attribute)) != 0;
        // With a GL buffer bound the "pointer" is the byte offset into it.
        const void* pointer =
            dataBase != nullptr
                ? static_cast<const void*>(dataBase + stream->Offset)
                : reinterpret_cast<const void*>(static_cast<std::uintptr_t>(stream->Offset));
        gl.vertexAttribPointer(location, stream->ComponentCount,
                               VertexAttributeTypeMap[stream->ValueType], normalized,
                               stream->Stride, pointer);
        enabled |= 1u << location;
    }

    const core::u32 changed = enabled ^ this->m_enabledAttributes;
    for (core::u32 location = 0; location < 32; ++location)
    {
        if ((changed & (1u << location)) != 0)
        {
            gl.enableVertexAttribArray(location, (enabled & (1u << location)) != 0);
        }
    }
    this->m_enabledAttributes = enabled;
}

template const core::f32 CProgrammableGLDriver<CGLSLShaderHandler>::DefaultAttributeValue[EVA_COUNT]
                                                                                         [4];
template void CProgrammableGLDriver<CGLSLShaderHandler>::setupArrays(const CGLSLShader&,
                                                                     const CVertexStreams&,
                                                                     const core::u8*);

}  // namespace ferrix::video
