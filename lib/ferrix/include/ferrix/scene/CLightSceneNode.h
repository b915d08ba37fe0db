#pragma once

#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/types.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/video/CLight.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

/// A node that owns one engine light: the light reads the node's world matrix in place,
/// registers in the light pass and is handed to the driver as a dynamic light when drawn. Its
/// culling box follows the light's type and radius. Type "lght"; created with one reference
/// held by the creator.
class CLightSceneNode : public ISceneNode
{
public:
    /// A node with id −1 at the origin owning a new point light; the argument is not used.
    explicit CLightSceneNode(bool unused = false);
    /// The copy made by clone: id −1, its own light with the other light's settings, the
    /// other's box, recorded type and members.
    CLightSceneNode(CLightSceneNode& other);
    /// When someone else still holds the light, it keeps a copy of the node's last world matrix.
    ~CLightSceneNode() override;

    /// Derives the culling box and culling type from the light's type and radius: a point or
    /// spot light of limited radius r gets ±r and box culling (±r²÷2 with the squared-radius
    /// switch), an unlimited one no culling, a directional light the point box at the origin.
    void doLightRecalc();
    /// Switches doLightRecalc to the box ±radius²÷2 (off: ±radius). Takes effect at the next
    /// derivation.
    void setSquaredRadiusBox(bool squared) { m_squaredRadiusBox = squared; }
    bool isSquaredRadiusBox() const { return m_squaredRadiusBox; }

    /// The owned light; shared with whoever else holds it.
    const boost::intrusive_ptr<video::CLight>& getLight() const { return m_light; }

    /// Registers for the light pass (1); always true.
    bool onRegisterSceneNode() override;
    /// Adds the light to the scene manager's driver's dynamic lights; nothing without a driver.
    void render(void* renderData) override;
    /// The box, derived again first when the light's type changed since the last derivation.
    const core::aabbox3df& getBoundingBox() const override;
    E_SCENE_NODE_TYPE getType() const override { return ESNT_LIGHT; }
    /// A copy through the copy constructor; one reference for the caller.
    boost::intrusive_ptr<ISceneNode> clone() override;
    /// The base attributes, then the light's own inside the group "Light".
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    /// Reads them back; the box is not derived again.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    void attachLight(boost::intrusive_ptr<video::CLight> light);
    void deriveBox() const;

    video::STransformationSource* m_transformation = nullptr;
    boost::intrusive_ptr<video::CLight> m_light;
    mutable core::u32 m_recordedType = video::ELT_POINT;
    mutable core::aabbox3df m_box{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    bool m_squaredRadiusBox = false;
};

}  // namespace ferrix::scene
