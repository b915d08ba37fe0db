#pragma once

#include "ferrix/core/types.h"

namespace ferrix::collada::detail
{

/// Which animation channel types may drive the same target.
struct IColladaSceneNodeAnimatorChannelType
{
    static constexpr core::u32 TYPE_COUNT = 92;
    static constexpr core::u32 ROW_WORDS = 3;

    /// Row t, bit u % 32 of word u / 32: types t and u are compatible. Built before main.
    static core::u32 CompatibilityTable[TYPE_COUNT][ROW_WORDS];

    /// True when t and u are compatible; false when either lies outside 0 to 91.
    static bool isCompatible(core::u32 t, core::u32 u);
};

/// Fills CompatibilityTable: each type with itself, and every pair inside the groups of node
/// position, rotation, scale, the texture transforms and the four further five-type groups.
void constructCompatibilityTable();

}  // namespace ferrix::collada::detail
