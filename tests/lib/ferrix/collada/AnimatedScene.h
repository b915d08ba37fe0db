#pragma once

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/video/CMaterial.h"
#include "res/SceneFileSupport.h"
#include "support/WindowlessDevice.h"
#include "video/CNullDriver.h"

#include <string>

namespace testing_support
{

/// A device over the null driver: its scene file manager asks the driver's texture manager.
class NullDevice : public WindowlessDevice
{
public:
    NullDevice() { m_videoDriver = ferrix::video::createNullDriver(this, {64, 64}); }
};

/// The material "crate_wood" with the two parameters the crate's clips animate: the compiler
/// writes no shader effects, so the file's own materials would have none.
inline boost::intrusive_ptr<ferrix::video::CMaterial> crateMaterial()
{
    ferrix::video::CMaterialRenderer::Array<ferrix::video::SShaderParameterDef> parameters(2);
    parameters[0].Name = "DiffuseColor";
    parameters[0].ValueType = ferrix::video::ESPVT_FLOAT4;
    parameters[1].Name = "roughnessFactor";
    parameters[1].ValueType = ferrix::video::ESPVT_FLOAT;
    ferrix::video::CMaterialRenderer::Array<ferrix::video::CMaterialRenderer::STechnique>
        techniques(1);
    techniques[0].Passes.resize(1);
    return ferrix::video::CMaterial::allocate(
        new ferrix::video::CMaterialRenderer("pbr", std::move(parameters), std::move(techniques)),
        "crate_wood", 0);
}

/// Builds every material of a file as crateMaterial.
class CrateFactory : public ferrix::collada::CColladaFactory
{
public:
    boost::intrusive_ptr<ferrix::video::CMaterial> createMaterial(
        const ferrix::collada::CColladaDatabase&, ferrix::video::IVideoDriver*,
        const ferrix::collada::SMaterial*, ferrix::collada::CRootSceneNode*) override
    {
        return crateMaterial();
    }
};

/// The tree of a scene fixture built on the null driver with the crate's materials, optionally
/// with the file's animator on its root. Needs a scene file manager.
struct AnimatedScene
{
    explicit AnimatedScene(const char* fixture, bool withAnimator = true)
        : device(new NullDevice(), false),
          root(ferrix::collada::CColladaDatabase::constructScene(
              device->getVideoDriver(), sceneFixture(fixture).c_str(), withAnimator, &factory))
    {
    }
    /// The node whose uid is uid, or null.
    ferrix::scene::ISceneNode* node(const char* uid) const
    {
        return root ? root->getSceneNodeFromUID(uid) : nullptr;
    }
    /// The root's material called id, or null.
    ferrix::video::CMaterial* material(const char* id) const
    {
        return root ? root->getMaterial(id, nullptr).get() : nullptr;
    }

    boost::intrusive_ptr<NullDevice> device;
    CrateFactory factory;
    boost::intrusive_ptr<ferrix::collada::CRootSceneNode> root;
};

}  // namespace testing_support
