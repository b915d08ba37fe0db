#pragma once

#include "Game/Objects/GameObject.h"
#include "Utils/Point3D.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{
class CLightSceneNode;
}  // namespace ferrix::scene

/// A level light (type id GO_LIGHT): owns one engine light node under the scene root, keeps it
/// in step with its properties and switches it on and off. Colours are given on a 0 to 255
/// scale and kept on a 0 to 1 scale; the attenuation file values are (constant, linear in
/// thousandths, quadratic in millionths). Owned by the object manager; main thread only.
class LightBase : public GameObject
{
public:
    LightBase();
    /// Releases the node; the scene keeps it until it lets go.
    ~LightBase() override;

    /// Scales the colours and attenuation, takes the first light of the "dae" scene file or a
    /// new light node under the scene root, lists it among the level's lights (and the
    /// automatic ones when "automatic" is set) and syncs it.
    void InitPost() override;
    void Update() override {}
    void Draw() const override {}
    bool IsUpdatable() const override { return true; }

    /// Finds the object the light follows; nothing here.
    virtual void RefreshAttachment() {}
    /// Copies the properties into the engine light; nothing for a light taken from a file.
    virtual void SyncData();
    /// Puts the node under the scene root; nothing without a node.
    virtual void TurnOn();
    /// Takes the node out of the scene; nothing without a node.
    virtual void TurnOff();

    /// The colour setters take 0 to 1 components; the attenuation setter file units. Each
    /// sets the member and the engine light; false, logged, without a node.
    bool SetAmbientColor(const Point3D<float>& colour);
    bool SetDiffuseColor(const Point3D<float>& colour);
    bool SetSpecularColor(const Point3D<float>& colour);
    bool SetAttenuation(const Point3D<float>& fileUnits);
    /// Holds node in place of the current one and reads its light's settings back into the
    /// members. False, logged, for a null node (the current one stays).
    bool setLightNode(ferrix::scene::CLightSceneNode* node);
    /// The held node; null before InitPost.
    ferrix::scene::CLightSceneNode* GetLightNode() const { return m_irrLight.get(); }

    float m_radius = 2.0f;
    /// (constant, linear, quadratic) as the engine takes them after InitPost.
    Point3D<float> m_attenuation;
    Point3D<float> m_ambientColor;
    Point3D<float> m_diffuseColor;
    Point3D<float> m_specularColor;
    bool m_automatic = false;

protected:
    void DeclareProperties() override;

    boost::intrusive_ptr<ferrix::scene::CLightSceneNode> m_irrLight;

private:
    /// Takes the first light of scene file as the node; false when it has none.
    bool TakeLightFromFile(const std::string& file);
    /// Whether the node came from a scene file, whose settings are kept.
    bool m_fromFile = false;
};
