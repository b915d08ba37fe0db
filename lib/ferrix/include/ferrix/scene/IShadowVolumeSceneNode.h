#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/types.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/video/CMaterial.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix
{
namespace io
{
class IReadFile;
}  // namespace io
namespace video
{
class IVideoDriver;
}  // namespace video

namespace scene
{

class IMesh;

/// How a shadow volume is built, one bit each: 0x0F static positions, 0xAA capped (z-fail),
/// 0xCC silhouette edges instead of every edge of the light-facing triangles.
enum E_SHADOW_VOLUME_TYPE : core::u32
{
    ESVT_STATIC_ZPASS_FACING = 0x01,
    ESVT_STATIC_ZFAIL_FACING = 0x02,
    ESVT_STATIC_ZPASS_SILHOUETTE = 0x04,
    ESVT_STATIC_ZFAIL_SILHOUETTE = 0x08,
    ESVT_DYNAMIC_ZPASS_FACING = 0x10,
    ESVT_DYNAMIC_ZFAIL_FACING = 0x20,
    ESVT_DYNAMIC_ZPASS_SILHOUETTE = 0x40,
    ESVT_DYNAMIC_ZFAIL_SILHOUETTE = 0x80
};

/// Base of the stencil shadow-volume nodes, with the material all shadow volumes share. The
/// scene manager darkens the stencil-marked zone with Material's TechniqueDraw after the
/// shadow pass. Created with one reference held by the creator. Main thread only.
class IShadowVolumeSceneNode : public ISceneNode
{
public:
    /// The scene file and effect the shared material is made from.
    static constexpr const char* MATERIAL_FILE = "ShadowVolume.bdae";
    static constexpr const char* MATERIAL_EFFECT = "ShadowVolume";

    /// A node at the origin with no rotation and unit scale.
    explicit IShadowVolumeSceneNode(core::s32 id) : ISceneNode(id) {}

    /// Replaces the mesh that casts the shadow (may be null).
    virtual void setShadowMesh(const boost::intrusive_ptr<const IMesh>& mesh) = 0;
    /// Rebuilds the volumes for the current lights.
    virtual void updateShadowVolumes() = 0;
    /// Reads volumes from file (not held); false when the node cannot.
    [[nodiscard]] virtual bool load(io::IReadFile* file) = 0;
    /// Writes the volumes to fileName when write is set; the bytes written (0 when none).
    virtual core::s32 save(const char* fileName, bool write, const core::matrix4& matrix) = 0;

    /// Makes the shared material on first use (from MATERIAL_FILE, for driver) and counts one
    /// more user. Pair each call with unSetupMaterials.
    static void setupMaterials(video::IVideoDriver* driver);
    /// Counts one user fewer; the last one releases the shared material.
    static void unSetupMaterials();

    /// Asks the concrete node to register for one stencil pass instead of two.
    void setSinglePass(bool single) { m_flag = single; }

    /// The shared shadow material; null until a shadow-volume node sets it up.
    static boost::intrusive_ptr<video::CMaterial> Material;
    /// Set-ups of Material not yet undone.
    static core::s32 MaterialCount;
    /// Techniques "DepthPassFirstPass" and "DepthPassSecondPass".
    static core::u8 TechniqueZPass[2];
    /// Techniques "DepthFailFirstPass" and "DepthFailSecondPass".
    static core::u8 TechniqueZFail[2];
    /// Technique "DrawShadowZone".
    static core::u8 TechniqueDraw;

protected:
    /// Read by the concrete node when it registers for drawing.
    bool m_flag = false;
};

}  // namespace scene
}  // namespace ferrix
