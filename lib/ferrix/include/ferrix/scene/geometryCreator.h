#pragma once

#include "ferrix/core/dimension2d.h"
#include "ferrix/core/types.h"
#include "ferrix/scene/IMesh.h"
#include "ferrix/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{
class CImage;
class IVideoDriver;
}  // namespace ferrix::video

// Meshes built in code. Every creator takes an attribute mask choosing which of texture
// coordinates 0, normal and colour 0 the vertices get (position always); it writes those four
// and leaves any other attribute of the mask unwritten. Vertices live interleaved in one
// client-memory buffer, triangles as 16-bit indices. The result is a CMesh with one or two
// buffers, no materials (the hill plane takes its own) and its bounding box computed.

namespace ferrix::scene
{

/// A cube of edge size centred on the origin: 24 vertices, 36 indices.
[[nodiscard]] boost::intrusive_ptr<IMesh> createCubeMesh(core::u32 mask,
                                                         video::IVideoDriver* driver,
                                                         core::f32 size = 1.0f);
/// A UV sphere; segment counts below 2 become 2, and counts whose product passes 32767 are cut.
[[nodiscard]] boost::intrusive_ptr<IMesh> createSphereMesh(core::u32 mask,
                                                           video::IVideoDriver* driver,
                                                           core::f32 radius = 5.0f,
                                                           core::u32 segmentsX = 16,
                                                           core::u32 segmentsY = 16);
/// A cylinder along +y, its top moved by obliqueness on x; tesselation at least 1.
[[nodiscard]] boost::intrusive_ptr<IMesh> createCylinderMesh(
    core::u32 mask, video::IVideoDriver* driver, core::f32 radius, core::f32 length,
    core::u32 tesselation, video::SColor color, bool closeTop, core::f32 obliqueness = 0.0f);
/// A cone along +y with its apex moved by obliqueness on x; tesselation at least 1.
[[nodiscard]] boost::intrusive_ptr<IMesh> createConeMesh(
    core::u32 mask, video::IVideoDriver* driver, core::f32 radius, core::f32 length,
    core::u32 tesselation, video::SColor colorTop, video::SColor colorBottom,
    core::f32 obliqueness = 0.0f);
/// A cylinder shaft with a cone head on top, height in all: a mesh of two buffers.
[[nodiscard]] boost::intrusive_ptr<IMesh> createArrowMesh(
    core::u32 mask, video::IVideoDriver* driver, core::u32 tesselationCylinder,
    core::u32 tesselationCone, core::f32 height, core::f32 cylinderHeight, core::f32 widthCylinder,
    core::f32 widthCone, video::SColor colorCylinder, video::SColor colorCone);
/// A plane of tileCount tiles in x and z, optionally with sine hills, drawn with material and
/// map; tile counts at least 1.
[[nodiscard]] boost::intrusive_ptr<IMesh> createHillPlaneMesh(
    core::u32 mask, video::IVideoDriver* driver, const core::dimension2d<core::f32>& tileSize,
    const core::dimension2d<core::u32>& tileCount,
    const boost::intrusive_ptr<video::CMaterial>& material,
    const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map, core::f32 hillHeight,
    const core::dimension2d<core::f32>& countHills,
    const core::dimension2d<core::f32>& textureRepeatCount);
/// Terrain meshes are not built here; always null.
[[nodiscard]] boost::intrusive_ptr<IMesh> createTerrainMesh(
    video::CImage* texture, video::CImage* heightmap,
    const core::dimension2d<core::f32>& stretchSize, core::f32 maxHeight,
    video::IVideoDriver* driver, const core::dimension2d<core::s32>& defaultVertexBlock,
    bool debugBorders);
/// A deep copy of source with private vertex and index buffers. The attribute mask starts as
/// requestedMask and narrows, buffer by buffer, to the source's attributes plus forcedMask;
/// forced attributes the source lacks are zero. Null for a null source.
[[nodiscard]] boost::intrusive_ptr<IMesh> createMeshCopy(const IMesh* source,
                                                         video::IVideoDriver* driver,
                                                         core::u32 requestedMask,
                                                         core::u32 forcedMask);

}  // namespace ferrix::scene
