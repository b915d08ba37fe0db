#include "ferrix/collada/IColladaSceneNodeAnimatorChannelType.h"

namespace ferrix::collada::detail
{

namespace
{

struct SGroup
{
    core::u32 First;
    core::u32 Last;
};

constexpr SGroup GROUPS[] = {{1, 4},   {5, 9},   {10, 13}, {21, 25},
                             {71, 75}, {76, 80}, {81, 85}, {87, 91}};

using Table = IColladaSceneNodeAnimatorChannelType;

void setBit(core::u32 t, core::u32 u)
{
    Table::CompatibilityTable[t][u / 32] |= 1u << (u % 32);
}

/// Builds the table while the program starts.
const bool s_tableBuilt = (constructCompatibilityTable(), true);

}  // namespace

core::u32 IColladaSceneNodeAnimatorChannelType::CompatibilityTable[TYPE_COUNT][ROW_WORDS] = {};

bool IColladaSceneNodeAnimatorChannelType::isCompatible(core::u32 t, core::u32 u)
{
    if (t >= TYPE_COUNT || u >= TYPE_COUNT)
    {
        return false;
    }
    return (CompatibilityTable[t][u / 32] & (1u << (u % 32))) != 0;
}

void constructCompatibilityTable()
{
    for (core::u32 t = 0; t < Table::TYPE_COUNT; ++t)
    {
        for (core::u32 w = 0; w < Table::ROW_WORDS; ++w)
        {
            Table::CompatibilityTable[t][w] = 0;
        }
        setBit(t, t);
    }
    for (const SGroup& group : GROUPS)
    {
        for (core::u32 t = group.First; t <= group.Last; ++t)
        {
            for (core::u32 u = group.First; u <= group.Last; ++u)
            {
                setBit(t, u);
            }
        }
    }
}

}  // namespace ferrix::collada::detail
