#pragma once

#include "ferrix/core/aabbox3d.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CVertexStreams.h"
#include "ferrix/video/ITexture.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

class ICameraSceneNode;

/// The scene's background: six textured faces of a box always centred on the camera, drawn in
/// the sky-box pass without depth test or writes; with an orthogonal camera the face looked at
/// fills the render target. Type "sky_"; no culling.
class CSkyBoxSceneNode : public ISceneNode
{
public:
    static constexpr core::u32 FACE_COUNT = 6;

    /// A box for driver (not held) with textures top, bottom, left, right, front, back (each
    /// may be null: that face is not drawn). One reference held by the creator.
    CSkyBoxSceneNode(video::IVideoDriver* driver, const boost::intrusive_ptr<video::ITexture>& top,
                     const boost::intrusive_ptr<video::ITexture>& bottom,
                     const boost::intrusive_ptr<video::ITexture>& left,
                     const boost::intrusive_ptr<video::ITexture>& right,
                     const boost::intrusive_ptr<video::ITexture>& front,
                     const boost::intrusive_ptr<video::ITexture>& back, core::s32 id);

    /// Registers the sky-box pass. Always true.
    bool onRegisterSceneNode() override;
    /// Draws the textured faces around the active camera; nothing without camera or driver.
    void render(void* renderData) override;
    /// (0, 0, 0) to (0, 0, 0).
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    core::u32 getMaterialCount() const override { return FACE_COUNT; }
    /// The material of face index; null from 6 on.
    boost::intrusive_ptr<video::CMaterial> getMaterial(core::u32 index) const override;
    E_SCENE_NODE_TYPE getType() const override;
    /// A box of the node's manager's driver sharing this node's face materials, attached
    /// nowhere; null without a manager.
    boost::intrusive_ptr<ISceneNode> clone() override;

private:
    /// The texture on face's material, or null.
    boost::intrusive_ptr<video::ITexture> getFaceTexture(core::u32 face) const;
    void renderOrthogonal(video::IVideoDriver& driver, const ICameraSceneNode& camera);

    core::aabbox3df m_box{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    boost::intrusive_ptr<video::CVertexStreams> m_streams;
    boost::intrusive_ptr<video::CMaterial> m_materials[FACE_COUNT];
    core::u16 m_textureParameter = 0xFFFF;
};

}  // namespace ferrix::scene
