#pragma once

#include "ferrix/core/engineString.h"
#include "ferrix/scene/IAnimatedMesh.h"
#include "ferrix/scene/IMeshCache.h"

#include <vector>

namespace ferrix
{
namespace video
{
class IVideoDriver;
}  // namespace video

namespace scene
{

/// The engine's mesh cache: entries sorted by name with the engine heap sort and found by
/// binary search. The driver (not owned) is handed to the geometry creators.
class CMeshCache : public IMeshCache
{
public:
    /// One cached mesh; ordered by name as signed bytes, a prefix first.
    struct MeshEntry
    {
        core::stringc Name;
        boost::intrusive_ptr<IAnimatedMesh> Mesh;

        bool operator<(const MeshEntry& other) const;
    };

    /// An empty cache with one reference held by the creator.
    explicit CMeshCache(video::IVideoDriver* driver);
    ~CMeshCache() override;

    void addMesh(const char* name, const boost::intrusive_ptr<IAnimatedMesh>& mesh) override;
    void removeMesh(const boost::intrusive_ptr<const IAnimatedMesh>& mesh) override;
    void removeMesh(const boost::intrusive_ptr<const IMesh>& mesh) override;
    core::u32 getMeshCount() const override;
    core::s32 getMeshIndex(const IAnimatedMesh* mesh) const override;
    core::s32 getMeshIndex(const IMesh* mesh) const override;
    boost::intrusive_ptr<IAnimatedMesh> getMeshByIndex(core::u32 index) override;
    boost::intrusive_ptr<IAnimatedMesh> getMeshByFilename(const char* name) override;
    const char* getMeshFilename(core::u32 index) const override;
    const char* getMeshFilename(const IAnimatedMesh* mesh) const override;
    const char* getMeshFilename(const IMesh* mesh) const override;
    [[nodiscard]] bool setMeshFilename(core::u32 index, const char* name) override;
    [[nodiscard]] bool setMeshFilename(const IAnimatedMesh* mesh, const char* name) override;
    [[nodiscard]] bool setMeshFilename(const IMesh* mesh, const char* name) override;
    bool isMeshLoaded(const char* name) override;
    void clear() override;
    void clearUnusedMeshes() override;

    boost::intrusive_ptr<IAnimatedMesh> addHillPlaneMesh(
        core::u32 mask, const char* name, const core::dimension2d<core::f32>& tileSize,
        const core::dimension2d<core::u32>& tileCount,
        const boost::intrusive_ptr<video::CMaterial>& material,
        const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map, core::f32 hillHeight,
        const core::dimension2d<core::f32>& countHills,
        const core::dimension2d<core::f32>& textureRepeatCount) override;
    boost::intrusive_ptr<IAnimatedMesh> addTerrainMesh(
        const char* name, video::CImage* texture, video::CImage* heightmap,
        const core::dimension2d<core::f32>& stretchSize, core::f32 maxHeight,
        const core::dimension2d<core::s32>& defaultVertexBlockSize) override;
    boost::intrusive_ptr<IAnimatedMesh> addArrowMesh(
        core::u32 mask, const char* name, video::SColor colorCylinder, video::SColor colorCone,
        core::u32 tesselationCylinder, core::u32 tesselationCone, core::f32 height,
        core::f32 cylinderHeight, core::f32 widthCylinder, core::f32 widthCone) override;
    boost::intrusive_ptr<IAnimatedMesh> addSphereMesh(core::u32 mask, const char* name,
                                                      core::f32 radius, core::u32 segmentsX,
                                                      core::u32 segmentsY) override;

private:
    using EntryArray = std::vector<MeshEntry, core::SAllocator<MeshEntry>>;

    void sortEntries();
    core::s32 findEntryOfFrameZero(const IMesh* mesh) const;
    boost::intrusive_ptr<IAnimatedMesh> cacheGenerated(const char* name,
                                                       const boost::intrusive_ptr<IMesh>& mesh);

    EntryArray m_entries;
    video::IVideoDriver* m_driver;
};

}  // namespace scene
}  // namespace ferrix
