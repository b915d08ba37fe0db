#pragma once

#include "ferrix/scene/CEmptySceneNode.h"
#include "ferrix/video/CMaterial.h"

#include <string>
#include <utility>

namespace testing_support
{

/// Stands in for a scene-file node (not built yet): a unique id and one material.
class UidNode : public ferrix::scene::CEmptySceneNode
{
public:
    UidNode(const char* uid, boost::intrusive_ptr<ferrix::video::CMaterial> material)
        : CEmptySceneNode(-1), m_uid(uid), m_material(std::move(material))
    {
    }
    const char* getUID() const override { return m_uid.c_str(); }
    boost::intrusive_ptr<ferrix::video::CMaterial> getMaterial(
        ferrix::core::u32 index) const override
    {
        return index == 0 ? m_material : nullptr;
    }
    ferrix::core::u32 getMaterialCount() const override { return m_material ? 1 : 0; }

private:
    std::string m_uid;
    boost::intrusive_ptr<ferrix::video::CMaterial> m_material;
};

/// The material "crate_wood" with the two parameters the crate's clips animate.
inline boost::intrusive_ptr<ferrix::video::CMaterial> crateMaterial()
{
    ferrix::video::CMaterialRenderer::Array<ferrix::video::SShaderParameterDef> parameters(2);
    parameters[0].Name = "baseColorFactor";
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

}  // namespace testing_support
