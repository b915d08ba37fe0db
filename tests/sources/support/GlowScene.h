#pragma once

#include "GameTestPaths.h"

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "video/CNullDriver.h"

#include <initializer_list>
#include <string>
#include <utility>

/// A material named name over a one-technique renderer named renderer that has the named
/// parameters of the given value types.
inline boost::intrusive_ptr<ferrix::video::CMaterial> ParameterMaterial(
    const char* renderer, const char* name,
    std::initializer_list<std::pair<const char*, ferrix::video::E_SHADER_PARAMETER_VALUE_TYPE>>
        parameterTypes)
{
    using ferrix::video::CMaterialRenderer;
    CMaterialRenderer::Array<ferrix::video::SShaderParameterDef> parameters;
    for (const auto& [parameter, type] : parameterTypes)
    {
        parameters.emplace_back();
        parameters.back().Name = parameter;
        parameters.back().ValueType = type;
    }
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques(1);
    techniques[0].Passes.resize(1);
    return ferrix::video::CMaterial::allocate(
        new CMaterialRenderer(renderer, std::move(parameters), std::move(techniques)), name, 0);
}

/// A material of the game's colour-effect kind: renderer renderer with the parameters
/// "Object_Color", "Object_Saturation" and "Object_Alpha", named name.
inline boost::intrusive_ptr<ferrix::video::CMaterial> ColourEffectMaterial(const char* renderer,
                                                                           const char* name)
{
    return ParameterMaterial(renderer, name,
                             {{"Object_Color", ferrix::video::ESPVT_FLOAT3},
                              {"Object_Saturation", ferrix::video::ESPVT_FLOAT},
                              {"Object_Alpha", ferrix::video::ESPVT_FLOAT}});
}

/// The sample bundle's scene (the crate mesh under "crate" and "pillar_top") on the null driver,
/// its one material made a colour-effect material called "CE_Glow_crate".
class GlowScene
{
public:
    GlowScene()
    {
        const std::string path = std::string(SAMPLE_BUNDLE_DIR) + "/data/3d/sample_scene.bdae";
        m_root = ferrix::collada::CColladaDatabase::constructScene(m_driver.get(), path.c_str(),
                                                                   false, &m_factory);
    }
    ferrix::collada::CRootSceneNode* Root() const { return m_root.get(); }
    /// The glow material every mesh node of the scene holds.
    ferrix::video::CMaterial* Glow() const { return m_factory.m_material.get(); }

private:
    class Factory : public ferrix::collada::CColladaFactory
    {
    public:
        boost::intrusive_ptr<ferrix::video::CMaterial> createMaterial(
            const ferrix::collada::CColladaDatabase&, ferrix::video::IVideoDriver*,
            const ferrix::collada::SMaterial*, ferrix::collada::CRootSceneNode*) override
        {
            return m_material;
        }
        boost::intrusive_ptr<ferrix::video::CMaterial> m_material =
            ColourEffectMaterial("HV_ColorEffects", "CE_Glow_crate");
    };

    boost::intrusive_ptr<ferrix::collada::CResFileManager> m_files{
        new ferrix::collada::CResFileManager(nullptr), false};
    boost::intrusive_ptr<ferrix::video::IVideoDriver> m_driver =
        ferrix::video::createNullDriver(nullptr, {64, 64});
    Factory m_factory;
    boost::intrusive_ptr<ferrix::collada::CRootSceneNode> m_root;
};
