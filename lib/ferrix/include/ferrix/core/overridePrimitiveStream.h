#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/CPrimitiveStream.h"

namespace ferrix::core
{

/// Writes primitives first to end − 1 of source (16-bit indices, or unindexed, where first and
/// end are unused) as triangles of 16-bit indices into destination's index buffer, from
/// triangle firstDestinationTriangle on, each index raised by vertexOffset. Lists, fans and
/// strips are rewritten; other primitive types write nothing. The destination must have room.
void overridePrimitiveStream(const video::CPrimitiveStream& source, u32 first, u32 end,
                             video::CPrimitiveStream& destination, u32 firstDestinationTriangle,
                             s32 vertexOffset);

}  // namespace ferrix::core
