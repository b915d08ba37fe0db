#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/CVertexStreams.h"

#include <boost/intrusive_ptr.hpp>

// Laying vertex streams out over process buffers and detaching them again, and copying one
// vertex between stream sets. A stream takes part when its attribute's bit is in the mask; the
// mask loses the bit once the stream is served.

namespace ferrix::video
{

namespace detail
{

/// Gives each stream of mask the running total as offset and adds its value size (16-bit
/// arithmetic); returns the total, the interleaved vertex size.
core::u32 getStrides(core::u32 mask, CVertexStreams& streams);
/// Gives each stream of mask buffer and stride and adds offsetShift to its offset.
void assignBuffer(const boost::intrusive_ptr<IBuffer>& buffer, core::u32 stride,
                  core::s32 offsetShift, core::u32 mask, CVertexStreams& streams);
/// Detaches the streams of mask from their buffer (stride 0, offset lowered by the first
/// one's stride × vertexCount) and returns the first one's buffer.
boost::intrusive_ptr<IBuffer> clearBuffer(core::u32 vertexCount, core::u32 mask,
                                          CVertexStreams& streams);
/// Points the streams of mask into the vertices segmentStart to segmentEnd − 1 of batch, so
/// that vertex vertexStart of streams is segmentStart: each takes the buffer, stride and offset
/// of batch's stream of its attribute. False, nothing changed, when vertexStart to vertexEnd
/// does not fit the segment or a stream's attribute is missing from batch or stored there in
/// another value type or component count.
bool assignSegment(const CVertexStreams& batch, core::u32 segmentStart, core::u32 segmentEnd,
                   core::u32 vertexStart, core::u32 vertexEnd, core::u32 mask,
                   CVertexStreams& streams);

}  // namespace detail

/// Appends the data of source vertex index at write and advances it: stride bytes from
/// interleavedSource when interleaved, else every source stream's value in turn.
void copyVertex(core::u16 index, const CVertexStreams& source, const CVertexStreams& destination,
                const core::u8* interleavedSource, core::u8*& write, bool interleaved);

}  // namespace ferrix::video
