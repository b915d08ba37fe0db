#pragma once

#include "Core/ObjectManager/ObjectBase.h"
#include "Core/ObjectManager/ObjectHandle.h"

#include "ferrix/core/dimension2d.h"
#include "ferrix/core/vector3d.h"

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace ferrix::scene
{
class IBillboardSceneNode;
}  // namespace ferrix::scene

/// A textured quad facing the camera, placed by level files ("Billboard"): hung under another
/// object's model, under the scene root, or carried by whichever camera is active. Draws
/// nothing itself; the scene draws its node.
class Billboard : public ObjectBase
{
public:
    /// The name in "AttachTo" that makes the billboard follow the active camera.
    static constexpr const char* ACTIVE_CAMERA = "ActiveCamera";

    Billboard();
    /// Drops the node from the scene.
    ~Billboard() override;

    /// Builds the node from "tga", "size", "position" and "isAdditive" and hangs it where
    /// "AttachTo" says; without the texture the billboard stays empty.
    void InitPost() override;
    /// A camera-carried node moves under the active camera, so a camera switch takes it along.
    void Update() override;
    bool IsUpdatable() const override { return true; }

    /// The node, or null while there is none; owned by the billboard and the scene.
    ferrix::scene::IBillboardSceneNode* GetNode() const { return m_node.get(); }

protected:
    void DeclareProperties() override;

private:
    std::string m_textureFile;
    std::string m_attachTo;
    ferrix::core::dimension2d<float> m_size;
    ferrix::core::vector3d<float> m_offset;
    bool m_additive = false;
    ObjectHandle m_parentObject;
    bool m_followsCamera = false;
    boost::intrusive_ptr<ferrix::scene::IBillboardSceneNode> m_node;
};
