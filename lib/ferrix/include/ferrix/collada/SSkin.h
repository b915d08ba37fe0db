#pragma once

#include "ferrix/collada/SCollada.h"

#include <cstddef>

// The skin and modular-skin records of a scene file, laid out as stored (see SCollada.h).

namespace ferrix::collada
{

/// A skin controller's data: the joints that deform a source mesh, their inverse bind matrices
/// and one influence record per source vertex (4 joint bytes, then MaxInfluences floats).
struct SSkin
{
    core::u32 Reserved;
    /// 16 floats per joint, in joint order, in the engine's matrix storage order.
    pointer<core::f32> InverseBindMatrices;
    core::u32 Reserved2[2];
    core::f32 BindShapeMatrix[16];
    core::u32 Reserved3[8];
    /// "#" followed by the id of the skinned geometry or controller.
    pointer<char> Source;
    core::u32 JointCount;
    /// One scope id per joint.
    pointer<pointer<char>> Joints;
    core::u32 Reserved4;
    pointer<core::u8> Influences;
    core::u32 WeightListCount;
    pointer<void> WeightLists;
    /// Per-joint boxes in joint space: minimum x, y, z, then maximum x, y, z.
    core::u32 BoxCount;
    pointer<core::f32> Boxes;
    core::u32 RuntimeInfluenceBuffer;
    core::u8 MaxInfluences;
    core::u8 Reserved5[3];
};

/// One category of a modular skin: its alternative modules (controller instances whose URL is
/// the module's name) and the default one.
struct SModularSkinCategory
{
    pointer<char> Name;
    pointer<char> DefaultModule;
    struct SModule
    {
        core::u32 Reserved;
        pointer<SInstanceRecord> Instance;
    };
    vector<SModule> Modules;
};

/// A modular skin instance: the categories of a character and its additional slots.
struct SInstanceModularSkin
{
    vector<SModularSkinCategory> Categories;
    core::u32 AdditionalSlotCount;
};

static_assert(sizeof(SSkin) == 0x9C && offsetof(SSkin, BindShapeMatrix) == 0x10);
static_assert(offsetof(SSkin, Source) == 0x70 && offsetof(SSkin, Influences) == 0x80);
static_assert(offsetof(SSkin, MaxInfluences) == 0x98 && sizeof(SModularSkinCategory) == 16);

}  // namespace ferrix::collada
