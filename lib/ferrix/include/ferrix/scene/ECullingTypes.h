#pragma once

namespace ferrix::scene
{

/// How the scene manager culls a node before drawing it.
enum E_CULLING_TYPE
{
    EAC_OFF = 0,
    EAC_BOX = 1,
    EAC_FRUSTUM_BOX = 2,
    EAC_FRUSTUM_SPHERE = 4,
    EAC_FRUSTUM_BOX_3 = 8
};

/// Display names of the culling values in order 0, 1, 2, 4, 8, ended by null.
inline constexpr const char* AutomaticCullingNames[] = {
    "false", "box", "frustum_box", "frustum_sphere", "frustum_box_3", nullptr};

/// Position of value in AutomaticCullingNames; −1 for a value that is not a culling type.
constexpr int getAutomaticCullingNameIndex(E_CULLING_TYPE value)
{
    switch (value)
    {
        case EAC_OFF:
            return 0;
        case EAC_BOX:
            return 1;
        case EAC_FRUSTUM_BOX:
            return 2;
        case EAC_FRUSTUM_SPHERE:
            return 3;
        case EAC_FRUSTUM_BOX_3:
            return 4;
    }
    return -1;
}

/// The culling value named at position index of AutomaticCullingNames; EAC_OFF outside 0 to 4.
constexpr E_CULLING_TYPE getAutomaticCullingFromNameIndex(int index)
{
    constexpr E_CULLING_TYPE values[] = {EAC_OFF, EAC_BOX, EAC_FRUSTUM_BOX, EAC_FRUSTUM_SPHERE,
                                         EAC_FRUSTUM_BOX_3};
    return index >= 0 && index < 5 ? values[index] : EAC_OFF;
}

}  // namespace ferrix::scene
