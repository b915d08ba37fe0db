#pragma once

#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/video/CVertexStreams.h"

namespace ferrix::video::detail
{

/// The log lines naming why a stream cannot feed a software generation: the stream is
/// missing, its values are not floats, or its buffer keeps no copy the processor can read.
struct SSoftStreamMessages
{
    const char* Missing;
    const char* NotFloat;
    const char* NoClientCopy;
};

/// What the software texture-coordinate and colour generations say about their streams.
inline constexpr SSoftStreamMessages SOFT_POSITION_MESSAGES = {
    "sphere map tex gen with no position stream!",
    "software texgen from non float position not supported",
    "software texgen from buffers with no client copy not supported"};
inline constexpr SSoftStreamMessages SOFT_NORMAL_MESSAGES = {
    "sphere map tex gen with no normal stream!",
    "software texgen from non float normals not supported",
    "software texgen from buffers with no client copy not supported"};
inline constexpr SSoftStreamMessages SOFT_TANGENT_MESSAGES = {
    "Tangent space colorgen need the tangent stream!",
    "software color from non float tangents not supported",
    "software color from buffers with no client copy not supported"};
inline constexpr SSoftStreamMessages SOFT_BINORMAL_MESSAGES = {
    "Tangent space colorgen need the binormal stream!",
    "software color from non float binormals not supported",
    "software color from buffers with no client copy not supported"};

/// The stream feeding attribute through attributeMap (255: none), read on the processor as
/// three floats per vertex. When it cannot be read, the matching message is logged as an error
/// with source (the generation's name) and ok() is false. Lives for one draw.
class CSoftStreamReader
{
public:
    CSoftStreamReader(const CVertexStreams& streams, const core::u8* attributeMap,
                      core::u32 attribute, const char* source, const SSoftStreamMessages& messages);

    bool ok() const { return m_map.get() != nullptr; }
    /// The value of vertex; only when ok().
    core::vector3df at(core::u32 vertex) const;
    /// The address of vertex's value and the bytes between two vertices; only when ok().
    const void* address(core::u32 vertex) const;
    core::u32 stride() const { return m_stride; }

private:
    SVertexStream::SMapBuffer<const core::f32> m_map;
    core::u32 m_stride = 0;
};

}  // namespace ferrix::video::detail
