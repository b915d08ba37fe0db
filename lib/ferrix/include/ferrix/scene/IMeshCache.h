#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/dimension2d.h"
#include "ferrix/core/types.h"
#include "ferrix/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix
{
namespace video
{
class CImage;
class CMaterial;
class CMaterialVertexAttributeMap;
}  // namespace video

namespace scene
{

class IAnimatedMesh;
class IMesh;

/// Animated meshes by file name, so that a name is loaded or generated once. Names are stored
/// lower-cased (A to Z) and kept sorted; indices follow that order and change as entries come
/// and go. Created with one reference held by the creator. Main thread only.
class IMeshCache : public IReferenceCounted
{
public:
    /// Stores mesh (may be null) under the lower-cased name; a present name is added again.
    virtual void addMesh(const char* name, const boost::intrusive_ptr<IAnimatedMesh>& mesh) = 0;
    /// Erases the first entry holding mesh; nothing for null or an uncached mesh.
    virtual void removeMesh(const boost::intrusive_ptr<const IAnimatedMesh>& mesh) = 0;
    /// Erases the first entry whose frame 0 is mesh; nothing for null.
    virtual void removeMesh(const boost::intrusive_ptr<const IMesh>& mesh) = 0;
    virtual core::u32 getMeshCount() const = 0;
    /// Position of the first entry holding mesh (null matches an entry without mesh), or −1.
    virtual core::s32 getMeshIndex(const IAnimatedMesh* mesh) const = 0;
    /// Position of the first entry whose frame 0 is mesh, or −1.
    virtual core::s32 getMeshIndex(const IMesh* mesh) const = 0;
    /// The entry's mesh; null for an index past the end.
    virtual boost::intrusive_ptr<IAnimatedMesh> getMeshByIndex(core::u32 index) = 0;
    /// The mesh stored under the name (compared lower-cased), or null.
    virtual boost::intrusive_ptr<IAnimatedMesh> getMeshByFilename(const char* name) = 0;
    /// The entry's name, owned by the cache; null when not found.
    virtual const char* getMeshFilename(core::u32 index) const = 0;
    virtual const char* getMeshFilename(const IAnimatedMesh* mesh) const = 0;
    virtual const char* getMeshFilename(const IMesh* mesh) const = 0;
    /// Renames the entry found (kept as given, not lower-cased); false when none is found.
    [[nodiscard]] virtual bool setMeshFilename(core::u32 index, const char* name) = 0;
    [[nodiscard]] virtual bool setMeshFilename(const IAnimatedMesh* mesh, const char* name) = 0;
    [[nodiscard]] virtual bool setMeshFilename(const IMesh* mesh, const char* name) = 0;
    /// Whether the name gives a mesh.
    virtual bool isMeshLoaded(const char* name) = 0;
    /// Releases every entry.
    virtual void clear() = 0;
    /// Releases the entries whose mesh nobody but the cache holds (and entries without mesh).
    virtual void clearUnusedMeshes() = 0;

    /// A generated hill plane cached under name (the cached one when present); null for a
    /// null name or when nothing is generated.
    virtual boost::intrusive_ptr<IAnimatedMesh> addHillPlaneMesh(
        core::u32 mask, const char* name, const core::dimension2d<core::f32>& tileSize,
        const core::dimension2d<core::u32>& tileCount,
        const boost::intrusive_ptr<video::CMaterial>& material,
        const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map, core::f32 hillHeight,
        const core::dimension2d<core::f32>& countHills,
        const core::dimension2d<core::f32>& textureRepeatCount) = 0;
    /// As addHillPlaneMesh for a terrain from two images (not held); no terrain is generated,
    /// so only a cached one is returned.
    virtual boost::intrusive_ptr<IAnimatedMesh> addTerrainMesh(
        const char* name, video::CImage* texture, video::CImage* heightmap,
        const core::dimension2d<core::f32>& stretchSize, core::f32 maxHeight,
        const core::dimension2d<core::s32>& defaultVertexBlockSize) = 0;
    /// As addHillPlaneMesh for an arrow (cylinder and cone).
    virtual boost::intrusive_ptr<IAnimatedMesh> addArrowMesh(
        core::u32 mask, const char* name, video::SColor colorCylinder, video::SColor colorCone,
        core::u32 tesselationCylinder, core::u32 tesselationCone, core::f32 height,
        core::f32 cylinderHeight, core::f32 widthCylinder, core::f32 widthCone) = 0;
    /// As addHillPlaneMesh for a sphere.
    virtual boost::intrusive_ptr<IAnimatedMesh> addSphereMesh(core::u32 mask, const char* name,
                                                              core::f32 radius, core::u32 segmentsX,
                                                              core::u32 segmentsY) = 0;
};

}  // namespace scene
}  // namespace ferrix
