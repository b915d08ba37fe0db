#include "ferrix/scene/CLightSceneNode.h"

#include "ferrix/io/IAttributes.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/IVideoDriver.h"

namespace ferrix::scene
{

namespace
{

constexpr core::f32 UNLIMITED_RADIUS = 3.4028235e38f;

}  // namespace

CLightSceneNode::CLightSceneNode(bool)
    : ISceneNode(-1, core::vector3df(0.0f, 0.0f, 0.0f), core::quaternion(0.0f, 0.0f, 0.0f, 1.0f),
                 core::vector3df(1.0f, 1.0f, 1.0f))
{
    video::STransformationSource* source = nullptr;
    boost::intrusive_ptr<video::CLight> light = video::CLight::allocate(&source);
    m_transformation = source;
    attachLight(std::move(light));
    doLightRecalc();
}

CLightSceneNode::CLightSceneNode(CLightSceneNode& other)
    : IReferenceCounted(1),
      ISceneNode(-1, core::vector3df(0.0f, 0.0f, 0.0f), core::quaternion(0.0f, 0.0f, 0.0f, 1.0f),
                 core::vector3df(1.0f, 1.0f, 1.0f)),
      m_recordedType(other.m_recordedType),
      m_box(other.m_box),
      m_squaredRadiusBox(other.m_squaredRadiusBox)
{
    video::STransformationSource* source = nullptr;
    boost::intrusive_ptr<video::CLight> light = other.m_light->clone(&source);
    m_transformation = source;
    attachLight(std::move(light));
    cloneMembers(&other);
}

CLightSceneNode::~CLightSceneNode()
{
    // Materials that still use the light keep it where the node last was.
    if (m_light->getReferenceCount() > 1 && m_transformation->Borrowed)
    {
        m_transformation->own(m_transformation->Matrix);
    }
    m_light.reset();
}

void CLightSceneNode::attachLight(boost::intrusive_ptr<video::CLight> light)
{
    m_light = std::move(light);
    // The light reads the node's world matrix in place instead of a copy per frame.
    m_transformation->borrow(&getAbsoluteTransformation());
}

// ---- Culling box ----

void CLightSceneNode::deriveBox() const
{
    const core::u32 type = m_light->Type;
    // The node's culling type is part of the box's derivation, which a const getter may redo.
    auto* self = const_cast<CLightSceneNode*>(this);
    if (type == video::ELT_POINT || type == video::ELT_SPOT)
    {
        const core::f32 radius = m_light->Radius;
        if (radius != UNLIMITED_RADIUS)
        {
            const core::f32 e = m_squaredRadiusBox ? radius * radius * 0.5f : radius;
            m_box = core::aabbox3df(-e, -e, -e, e, e, e);
            self->setAutomaticCulling(EAC_BOX);
        }
        else
        {
            self->setAutomaticCulling(EAC_OFF);
        }
    }
    else if (type == video::ELT_DIRECTIONAL)
    {
        m_box = core::aabbox3df(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        self->setAutomaticCulling(EAC_OFF);
    }
    m_recordedType = type;
}

void CLightSceneNode::doLightRecalc()
{
    deriveBox();
}

const core::aabbox3df& CLightSceneNode::getBoundingBox() const
{
    if (m_light->Type != m_recordedType)
    {
        deriveBox();
    }
    return m_box;
}

// ---- Frame ----

bool CLightSceneNode::onRegisterSceneNode()
{
    if (CSceneManager* sceneManager = getSceneManager())
    {
        (void)sceneManager->registerNodeForRendering(this, nullptr, nullptr, RENDER_PASS_LIGHT,
                                                     nullptr, 0x7FFFFFFF);
    }
    return true;
}

void CLightSceneNode::render(void*)
{
    CSceneManager* sceneManager = getSceneManager();
    video::IVideoDriver* driver =
        sceneManager != nullptr ? sceneManager->getVideoDriver() : nullptr;
    if (driver != nullptr)
    {
        driver->addDynamicLight(m_light);
    }
}

boost::intrusive_ptr<ISceneNode> CLightSceneNode::clone()
{
    return adopt(new (memory::EMH_DEFAULT) CLightSceneNode(*this));
}

// ---- Attributes ----

void CLightSceneNode::serializeAttributes(io::IAttributes* out,
                                          io::SAttributeReadWriteOptions* options) const
{
    if (out == nullptr)
    {
        return;
    }
    ISceneNode::serializeAttributes(out, options);
    out->push("Light");
    m_light->serializeAttributes(out);
    out->pop();
}

void CLightSceneNode::deserializeAttributes(io::IAttributes* in,
                                            io::SAttributeReadWriteOptions* options)
{
    if (in == nullptr)
    {
        return;
    }
    ISceneNode::deserializeAttributes(in, options);
    in->push("Light");
    m_light->deserializeAttributes(in);
    in->pop();
}

}  // namespace ferrix::scene
