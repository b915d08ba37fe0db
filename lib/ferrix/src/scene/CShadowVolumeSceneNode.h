#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/plane3d.h"
#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/os/EEndian.h"
#include "ferrix/scene/IMesh.h"
#include "ferrix/scene/IShadowVolumeSceneNode.h"
#include "ferrix/video/CLight.h"
#include "ferrix/video/CPrimitiveStream.h"
#include "ferrix/video/CVertexStreams.h"
#include "scene/CMeshConnectivity.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <utility>
#include <vector>

namespace ferrix
{
namespace io
{
class IWriteFile;
}  // namespace io

namespace scene
{

/// Casts stencil shadows of a mesh: for every light reaching the parent and every mesh buffer
/// one volume, the light-facing geometry extruded away from the light (capped for z-fail),
/// drawn in the shadow pass with the shared shadow material. Volumes live in buffers over
/// arrays the node owns and reuses from frame to frame. Type "shdw"; no culling.
class CShadowVolumeSceneNode : public IShadowVolumeSceneNode
{
public:
    /// Most vertices a mesh buffer may have: two slots each must fit 16-bit indices.
    static constexpr core::u32 MAX_VERTICES = 32768;

    /// A pair of vertex indices.
    using SEdgePair = std::pair<core::u16, core::u16>;

    /// The edges of one mesh buffer with its silhouette for the last light.
    struct SSilhouette : public CMeshConnectivity
    {
        using CMeshConnectivity::CMeshConnectivity;

        /// Recomputes the facing flags and the silhouette edges for light (of lightType) from
        /// positions (one per vertex of the buffer).
        void createSilhouette(core::vector3df light, video::E_LIGHT_TYPE lightType,
                              const std::vector<core::vector3df>& positions);

        std::vector<SEdgePair> SilhouetteEdges;
        std::vector<core::u8> Facing;
    };

    /// One volume: slot 2k holds vertex k of its mesh buffer, slot 2k + 1 its extruded copy.
    struct SShadowVolume
    {
        std::unique_ptr<SSilhouette> Silhouette;
        /// The buffer the silhouette was built for; compared, never dereferenced.
        const CMeshBuffer* SilhouetteSource = nullptr;
        core::vector3df LastLight;
        /// The buffer's own positions, as last copied from it.
        std::vector<core::vector3df> Positions;
        std::vector<core::vector3df> Vertices;
        std::vector<core::u16> Indices;
        core::u32 IndexCount = 0;
        core::u32 VertexSlotCount = 0;
        boost::intrusive_ptr<video::CVertexStreams> Streams;
        boost::intrusive_ptr<video::IBuffer> VertexBuffer;
        boost::intrusive_ptr<video::IBuffer> IndexBuffer;
        video::CPrimitiveStream Primitives{video::EPT_TRIANGLES, nullptr, 0,
                                           static_cast<video::E_INDEX_TYPE>(0xFF)};
        core::u32 FirstVertex = 0xFFFF;
        core::u32 EndVertex = 0;
        /// The arrays were reallocated and the buffers must follow.
        bool Resized = false;
    };

    /// A node over mesh (may be null) for driver (not held); type is an E_SHADOW_VOLUME_TYPE.
    /// Sets up the shared material. One reference held by the creator.
    CShadowVolumeSceneNode(video::IVideoDriver* driver,
                           const boost::intrusive_ptr<const IMesh>& mesh, core::s32 id,
                           E_SHADOW_VOLUME_TYPE type, core::f32 infinity);
    ~CShadowVolumeSceneNode() override;

    void setShadowMesh(const boost::intrusive_ptr<const IMesh>& mesh) override;
    void updateShadowVolumes() override;
    /// Always false: volumes are built, not read.
    [[nodiscard]] bool load(io::IReadFile* file) override;
    /// Opens fileName from its start and saves little-endian; 0 when it cannot be created.
    core::s32 save(const char* fileName, bool write, const core::matrix4& matrix) override;
    /// Updates and writes the volumes in the "STSV" format in byte order endian (matrix places
    /// them when the node has no parent); the bytes written, 0 when write is false.
    virtual core::s32 save(io::IWriteFile* file, bool write, const core::matrix4& matrix,
                           os::E_ENDIAN endian);

    /// Registers pass 5 with render data 1, then (unless single pass) 2. Always true.
    bool onRegisterSceneNode() override;
    /// Draws the volumes with the first (data 1) or second (data 2) stencil technique.
    void render(void* renderData) override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    E_SCENE_NODE_TYPE getType() const override;

    /// Casts from light instead of the driver's dynamic lights (the first call replaces them).
    void addLight(const boost::intrusive_ptr<video::CLight>& light) { m_lights.push_back(light); }
    /// Clips every extruded point against plane.
    void addClipPlane(const core::plane3df& plane) { m_clipPlanes.push_back(plane); }

    /// The volumes built by the last update, in order.
    core::u32 getVolumeCount() const { return m_usedCount; }
    const SShadowVolume& getVolume(core::u32 index) const { return m_volumes[index]; }

private:
    void createShadowVolume(const CMeshBuffer& buffer, const core::vector3df& light,
                            video::E_LIGHT_TYPE lightType);
    [[nodiscard]] bool copyPositions(const CMeshBuffer& buffer, SShadowVolume& volume);
    void createFacingTriangleVolume(const core::u16* indices, core::u32 triangleCount,
                                    const core::vector3df& light, video::E_LIGHT_TYPE lightType,
                                    SShadowVolume& volume, bool caps);
    void createSilhouetteVolume(const CMeshBuffer& buffer, const core::u16* indices,
                                core::u32 triangleCount, const core::vector3df& light,
                                video::E_LIGHT_TYPE lightType, SShadowVolume& volume, bool caps);
    core::vector3df getProjectedVertex(const core::vector3df& vertex, const core::vector3df& light,
                                       video::E_LIGHT_TYPE lightType, bool normalise) const;
    /// Extrudes, pushes and appends the caps of the triangle with vertex slots p, q, r.
    void addCaps(SShadowVolume& volume, core::u32 p, core::u32 q, core::u32 r,
                 const core::vector3df& light, video::E_LIGHT_TYPE lightType) const;
    /// Extrudes slots a and b and appends their side quad.
    void addSide(SShadowVolume& volume, core::u32 a, core::u32 b, const core::vector3df& light,
                 video::E_LIGHT_TYPE lightType, bool caps) const;
    void bindBuffers(SShadowVolume& volume);
    core::matrix4 getParentTransformation() const;

    video::IVideoDriver* m_driver;
    std::vector<SShadowVolume> m_volumes;
    std::vector<boost::intrusive_ptr<video::CLight>> m_lights;
    std::vector<core::plane3df> m_clipPlanes;
    boost::intrusive_ptr<const IMesh> m_mesh;
    std::vector<SEdgePair> m_edges;
    core::u32 m_usedCount = 0;
    core::aabbox3df m_box{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    core::f32 m_infinity;
    bool m_static;
    bool m_dirty;
    bool m_caps;
    bool m_silhouette;
    core::f32 m_capOffset = 0.5f;
};

}  // namespace scene
}  // namespace ferrix
