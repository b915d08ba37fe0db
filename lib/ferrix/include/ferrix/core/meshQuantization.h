#pragma once

#include "ferrix/core/types.h"
#include "ferrix/core/vector2d.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/scene/CMeshBuffer.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{
class IBuffer;
class IVideoDriver;
}  // namespace ferrix::video

namespace ferrix::core
{

/// The layout kept per output buffer while a mesh buffer is quantised.
struct SBufferData
{
    boost::intrusive_ptr<video::IBuffer> Buffer;
    /// Bytes per output vertex so far.
    u16 VertexSize = 0;
    /// The largest component size in the buffer.
    u16 Alignment = 0;
};

/// Quantises count vectors of input (inputStride bytes apart) to signed 16-bit components of
/// output (outputStride bytes apart) with a per-component scale and offset, written to scale and
/// offset: value ≈ stored × scale + offset, within one scale step. Instantiated for
/// vector3d<s16> from vector3df and vector2d<s16> from vector2df.
template <class TOut, class TIn>
void quantizeScaleOffset(TOut* output, u32 outputStride, const TIn* input, u32 inputStride,
                         u32 count, TIn& scale, TIn& offset);

/// A copy of source whose texture coordinates become 16-bit, normals 16-bit (normals16) or
/// 8-bit, and positions 16-bit when quantizePositions, with the scales and offsets in the
/// dequantisation table. Interleaved input stays interleaved; the index buffer is shared. Every
/// stream of source must have a buffer; changed streams are read as floats.
boost::intrusive_ptr<scene::CMeshBuffer> createQuantizedBuffer(
    const boost::intrusive_ptr<const scene::CMeshBuffer>& source, bool normals16,
    bool quantizePositions, video::IVideoDriver* driver);

}  // namespace ferrix::core
