// A billboard of a level: its node is built once the properties are read; a node carried by the
// camera moves under whichever camera is active at each update.
#include "Game/Objects/Ambience/Billboard.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/GameObject.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IBillboardSceneNode.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/IMaterialParameters.h"
#include "ferrix/video/IVideoDriver.h"

namespace
{

ferrix::scene::CSceneManager* Scene()
{
    const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    return device != nullptr ? device->getSceneManager() : nullptr;
}

/// The material of renderer type with texture in its first texture parameter; null without a
/// renderer of that type.
boost::intrusive_ptr<ferrix::video::CMaterial> TexturedMaterial(
    ferrix::video::IVideoDriver& driver, ferrix::video::E_MATERIAL_TYPE type,
    const boost::intrusive_ptr<ferrix::video::ITexture>& texture)
{
    ferrix::video::CMaterialRendererManager* renderers = driver.getMaterialRendererManager();
    boost::intrusive_ptr<ferrix::video::CMaterial> material =
        renderers != nullptr ? renderers->createMaterialInstance(type) : nullptr;
    if (!material)
    {
        return nullptr;
    }
    const ferrix::core::u16 parameter =
        material->getRenderer()->getParameterID(ferrix::video::ESPT_TEXTURE, 0);
    if (parameter != 0xFFFF)
    {
        (void)material->setParameter(parameter, 0, texture);
    }
    return material;
}

}  // namespace

Billboard::Billboard() : ObjectBase(GO_OTHER)
{
    setUpdating(true);
}

Billboard::~Billboard()
{
    if (m_node)
    {
        m_node->remove();
    }
}

void Billboard::DeclareProperties()
{
    ObjectBase::DeclareProperties();
    AddProperty("tga", m_textureFile, std::string());
    AddProperty("AttachTo", m_attachTo, std::string());
    AddProperty("size", m_size, ferrix::core::dimension2d<float>(0.0f, 0.0f));
    AddProperty("position", m_offset, ferrix::core::vector3d<float>(0.0f, 0.0f, 0.0f));
    AddProperty("isAdditive", m_additive, false);
}

void Billboard::InitPost()
{
    ObjectBase::InitPost();
    ferrix::scene::CSceneManager* scene = Scene();
    ferrix::video::IVideoDriver* driver = scene != nullptr ? scene->getVideoDriver() : nullptr;
    ferrix::video::CTextureManager* textures =
        driver != nullptr ? driver->getTextureManager() : nullptr;
    const boost::intrusive_ptr<ferrix::video::ITexture> texture =
        textures != nullptr && !m_textureFile.empty() ? textures->getTexture(m_textureFile.c_str())
                                                      : nullptr;
    if (!texture)
    {
        return;
    }
    m_node = dynamic_cast<ferrix::scene::IBillboardSceneNode*>(
        scene->addSceneNode("billBoard", scene->getRootSceneNode()));
    if (!m_node)
    {
        return;
    }
    m_node->setMaterial(TexturedMaterial(
        *driver,
        m_additive ? ferrix::video::EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING_NO_DEPTH
                   : ferrix::video::EMT_UNLIT_TEXTURED_NO_DEPTH,
        texture));
    m_node->setSize(m_size);
    m_node->setPosition(m_offset);
    m_followsCamera = m_attachTo == ACTIVE_CAMERA;
    if (!m_followsCamera && !m_attachTo.empty() && Singleton<Application>::s_inst.m_objectManager)
    {
        m_parentObject = Singleton<Application>::s_inst.m_objectManager->GetObjectByName(
            m_attachTo.c_str(), -1, false);
    }
    if (ObjectBase* parent = m_parentObject.GetObject())
    {
        auto* owner = parent->IsGameObject() ? static_cast<GameObject*>(parent) : nullptr;
        if (owner != nullptr && owner->GetVisualObject() != nullptr &&
            owner->GetVisualObject()->GetSceneNode() != nullptr)
        {
            owner->GetVisualObject()->GetSceneNode()->addChild(m_node.get());
        }
    }
}

void Billboard::Update()
{
    ferrix::scene::CSceneManager* scene = Scene();
    ferrix::scene::ICameraSceneNode* camera = scene != nullptr ? scene->getActiveCamera() : nullptr;
    if (m_node && m_followsCamera && camera != nullptr && m_node->getParent() != camera)
    {
        camera->addChild(m_node.get());
    }
}
