#pragma once

#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/quaternion.h"
#include "ferrix/io/IFileSystem.h"
#include "ferrix/scene/CMesh.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

namespace ferrix::io
{
class IReadFile;
}

namespace ferrix::video
{
class CImage;
}

namespace ferrix::scene
{

/// Vertices per side of one terrain patch.
enum E_TERRAIN_PATCH_SIZE
{
    ETPS_9 = 9,
    ETPS_17 = 17,
    ETPS_33 = 33,
    ETPS_65 = 65,
    ETPS_129 = 129
};

/// A square grid terrain from a grey-scale height map, drawn patch by patch with a vertex step
/// that grows with the distance from the camera; patches outside the view are skipped and
/// borders next to coarser patches are stitched. Vertices are kept in world space. Type "terr";
/// no culling. Vertex (r, c) sits at x = r, z = c and has index r × size + c.
class CTerrainSceneNode : public ISceneNode
{
public:
    /// One square of the grid; LOD -1 is not drawn. Neighbours are null at the terrain's edge.
    struct SPatch
    {
        core::s32 CurrentLOD = -1;
        core::aabbox3df BoundingBox{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
        core::vector3df Center;
        SPatch* Top = nullptr;
        SPatch* Bottom = nullptr;
        SPatch* Right = nullptr;
        SPatch* Left = nullptr;
    };

    /// An empty terrain whose vertices carry the attributes of attributeMask (position always).
    CTerrainSceneNode(const boost::intrusive_ptr<io::IFileSystem>& fileSystem, core::s32 id,
                      core::u32 attributeMask, core::s32 maxLOD, E_TERRAIN_PATCH_SIZE patchSize,
                      const core::vector3df& position, const core::quaternion& rotation,
                      const core::vector3df& scale);
    ~CTerrainSceneNode() override;

    /// Builds the terrain from the image in file; false (logged, terrain unchanged) when file
    /// is null or not an image. Needs a scene manager with a video driver.
    [[nodiscard]] bool loadHeightMap(io::IReadFile* file, video::SColor vertexColor,
                                     core::s32 smoothFactor);

    void setPosition(const core::vector3df& position) override;
    void setRotation(const core::quaternion& rotation) override;
    void setScale(const core::vector3df& scale) override;
    const core::vector3df& getPosition() const override { return m_position; }
    const core::quaternion& getRotation() const override { return m_rotation; }
    const core::vector3df& getScale() const override { return m_scale; }
    using ISceneNode::setPosition;

    /// Repeats the texture(s) scale1 (and scale2; 0: as the first) times over the terrain.
    void scaleTexture(core::f32 scale1, core::f32 scale2);

    /// With an active camera: registers the node, updates the patch LODs when the camera moved
    /// or turned enough, rewrites the indices. Always true.
    bool onRegisterSceneNode() override;
    void render(void* renderData) override;

    virtual const boost::intrusive_ptr<CMeshBuffer>& getRenderBuffer() const
    {
        return m_renderBuffer;
    }
    core::u32 getMaterialCount() const override { return m_mesh->getMeshBufferCount(); }
    boost::intrusive_ptr<video::CMaterial> getMaterial(core::u32 index) const override
    {
        return m_mesh->getMaterial(index);
    }
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    E_SCENE_NODE_TYPE getType() const override;
    /// A copy loaded from the same height map through this node's manager, attached nowhere.
    boost::intrusive_ptr<ISceneNode> clone() override;

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options) override;

    const boost::intrusive_ptr<CMesh>& getMesh() const { return m_mesh; }
    core::s32 getSize() const { return m_size; }
    core::s32 getPatchCount() const { return m_patchCount; }
    core::s32 getMaxLOD() const { return m_maxLOD; }
    const std::vector<core::f64>& getDistanceThresholds() const { return m_thresholds; }
    const std::vector<SPatch>& getPatches() const { return m_patches; }
    /// Index count written by the last registration.
    core::s32 getIndicesToRender() const { return m_indicesToRender; }
    /// Sets the LOD of patch (j, k); for tools and tests that pick detail by hand.
    void setPatchLOD(core::s32 row, core::s32 column, core::s32 lod);
    /// Rewrites the index buffer from the current patch LODs.
    void updateIndices();

private:
    [[nodiscard]] bool createBuffers(video::IVideoDriver& driver, core::u32 vertexCount);
    void fillSource(const video::CImage& image, video::SColor vertexColor, core::s32 smoothFactor);
    void calculateNormals();
    void calculatePatchData();
    void calculateDistanceThresholds();
    void applyTransformation();
    void preRenderLODCalculations();
    template <class T>
    void writeIndices(T* indices);
    core::u32 getIndex(core::s32 column, core::s32 row, core::s32 patch, core::s32 u,
                       core::s32 v) const;

    core::s32 m_size = 0;
    core::vector3df m_position;
    core::quaternion m_rotation;
    core::vector3df m_scale;
    core::vector3df m_center;
    core::s32 m_patchSize;
    core::s32 m_cellsPerPatch;
    core::s32 m_patchCount = 0;
    core::s32 m_maxLOD;
    core::aabbox3df m_box{99999.9f, 99999.9f, 99999.9f, -99999.9f, -99999.9f, -99999.9f};
    std::vector<core::f64> m_thresholds;
    std::vector<SPatch> m_patches;
    boost::intrusive_ptr<CMesh> m_mesh;
    boost::intrusive_ptr<CMeshBuffer> m_renderBuffer;
    core::s32 m_indicesToRender = 0;
    bool m_forceRecalculation = false;
    core::vector3df m_oldCameraPosition{-99999.9f, -99999.9f, -99999.9f};
    core::vector3df m_oldCameraRotation{-99999.9f, -99999.9f, -99999.9f};
    core::f32 m_oldCameraFOV = 0.0f;
    core::f32 m_textureScale1 = 1.0f;
    core::f32 m_textureScale2 = 1.0f;
    std::string m_heightMapFile;
    boost::intrusive_ptr<io::IFileSystem> m_fileSystem;
};

}  // namespace ferrix::scene
