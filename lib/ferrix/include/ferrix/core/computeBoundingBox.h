#pragma once

#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/types.h"

namespace ferrix::core
{

/// Fills box with the extent of count values of valueType (E_VERTEX_ATTRIBUTE_VALUE_TYPE) and
/// up to three components, stride bytes apart from first. Values are compared in their own type
/// and converted to float as plain numbers (no dequantisation); components past the third and
/// missing ones give 0. A count of 0 gives the empty box at the origin; a value type past the
/// float leaves box untouched.
void computeBoundingBox(const void* first, u32 valueType, u32 componentCount, u32 stride, u32 count,
                        aabbox3df& box);

}  // namespace ferrix::core
