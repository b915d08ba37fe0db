// Scene node base: attributes, searches and the copy step of clone.
#include "ferrix/io/IAttributes.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/scene/ISceneNodeAnimator.h"

#include <cmath>
#include <cwchar>
#include <strings.h>

namespace ferrix::scene
{

namespace
{

// Euler angles in degrees (x, y, z) as a rotation quaternion, computed in double precision.
core::quaternion quaternionFromEulerDegrees(const core::vector3df& degrees)
{
    constexpr double DEG_TO_RAD = 0.017453294;
    const double hx = degrees.x * DEG_TO_RAD * 0.5;
    const double hy = degrees.y * DEG_TO_RAD * 0.5;
    const double hz = degrees.z * DEG_TO_RAD * 0.5;
    const double sr = std::sin(hx);
    const double cr = std::cos(hx);
    const double sp = std::sin(hy);
    const double cp = std::cos(hy);
    const double sy = std::sin(hz);
    const double cy = std::cos(hz);
    core::quaternion q(static_cast<core::f32>(sr * cp * cy - cr * sp * sy),
                       static_cast<core::f32>(cr * sp * cy + sr * cp * sy),
                       static_cast<core::f32>(cr * cp * sy - sr * sp * cy),
                       static_cast<core::f32>(cr * cp * cy + sr * sp * sy));
    const core::f32 lengthSq = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (lengthSq != 1.0f && lengthSq > 0.0f)
    {
        const core::f32 inv = 1.0f / std::sqrt(lengthSq);
        q = core::quaternion(q.x * inv, q.y * inv, q.z * inv, q.w * inv);
    }
    return q;
}

bool wantsEditorAttributes(const io::SAttributeReadWriteOptions* options)
{
    return options != nullptr && options->Flags == io::ATTRIBUTES_FOR_EDITOR;
}

bool sameTextIgnoringCase(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && strcasecmp(a, b) == 0;
}

}  // namespace

// ---- Attributes ----

void ISceneNode::serializeAttributes(io::IAttributes* out,
                                     io::SAttributeReadWriteOptions* options) const
{
    if (out == nullptr)
    {
        return;
    }
    out->addString("Name", m_name.c_str(), false);
    out->addInt("Id", m_id, false);
    out->addVector3d("Position", getPosition(), false);
    out->addQuaternion("Rotation", getRotation(), false);
    out->addVector3d("Scale", getScale(), false);
    out->addBool("Visible", isTrulyVisible(), false);
    // Every culling value is written under its own name, including the two beyond position 2.
    const int cullingName = getAutomaticCullingNameIndex(m_automaticCulling);
    out->addEnum("AutomaticCulling", cullingName >= 0 ? AutomaticCullingNames[cullingName] : "",
                 AutomaticCullingNames, false);
    out->addBool("IsDebugObject", isDebugObject(), false);
    if (wantsEditorAttributes(options))
    {
        out->addFloat("Camera Offset", getCameraOffset(), false);
        out->addInt("Rendering Layer", getRenderingLayer(), false);
    }
}

void ISceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (in == nullptr)
    {
        return;
    }
    setName(in->getString("Name"));
    setID(in->getInt("Id"));
    setPosition(in->getVector3d("Position"));
    const wchar_t* rotationType = in->getAttributeTypeString("Rotation");
    if (rotationType != nullptr && std::wcscmp(rotationType, L"vector3d") == 0)
    {
        setRotation(quaternionFromEulerDegrees(in->getVector3d("Rotation")));
    }
    else
    {
        setRotation(in->getQuaternion("Rotation"));
    }
    setScale(in->getVector3d("Scale"));
    setVisible(in->getBool("Visible"));
    m_automaticCulling =
        getAutomaticCullingFromNameIndex(in->getEnum("AutomaticCulling", AutomaticCullingNames));
    setIsDebugObject(in->getBool("IsDebugObject"));
    if (wantsEditorAttributes(options))
    {
        setCameraOffset(in->getFloat("Camera Offset"));
        setRenderingLayer(in->getInt("Rendering Layer"));
    }
    updateAbsolutePosition(false);
}

// ---- Searches ----

ISceneNode* ISceneNode::getSceneNodeFromName(const char* name)
{
    if (sameTextIgnoringCase(getName(), name))
    {
        return this;
    }
    for (ISceneNode& child : m_children)
    {
        if (ISceneNode* found = child.getSceneNodeFromName(name))
        {
            return found;
        }
    }
    return nullptr;
}

ISceneNode* ISceneNode::getSceneNodeFromUID(const char* uid)
{
    if (sameTextIgnoringCase(getUID(), uid))
    {
        return this;
    }
    for (ISceneNode& child : m_children)
    {
        if (ISceneNode* found = child.getSceneNodeFromUID(uid))
        {
            return found;
        }
    }
    return nullptr;
}

ISceneNode* ISceneNode::getSceneNodeFromScopeID(const char* scopeId)
{
    if (sameTextIgnoringCase(getScopeID(), scopeId))
    {
        return this;
    }
    for (ISceneNode& child : m_children)
    {
        if (ISceneNode* found = child.getSceneNodeFromScopeID(scopeId))
        {
            return found;
        }
    }
    return nullptr;
}

ISceneNode* ISceneNode::getSceneNodeFromType(E_SCENE_NODE_TYPE type)
{
    if (type == ESNT_ANY || getType() == type)
    {
        return this;
    }
    for (ISceneNode& child : m_children)
    {
        if (ISceneNode* found = child.getSceneNodeFromType(type))
        {
            return found;
        }
    }
    return nullptr;
}

void ISceneNode::getSceneNodesFromType(E_SCENE_NODE_TYPE type, NodeArray& out)
{
    if (type == ESNT_ANY || getType() == type)
    {
        out.push_back(this);
    }
    for (ISceneNode& child : m_children)
    {
        child.getSceneNodesFromType(type, out);
    }
}

// ---- Cloning ----

void ISceneNode::cloneMembers(ISceneNode* source)
{
    if (source == nullptr)
    {
        return;
    }
    m_name = source->m_name;
    m_absolute = source->m_absolute;
    m_relative = source->m_relative;
    m_position = source->m_position;
    m_rotation = source->m_rotation;
    m_scale = source->m_scale;
    m_id = source->m_id;
    setTriangleSelector(source->m_triangleSelector.get());
    m_automaticCulling = source->m_automaticCulling;
    m_flags = source->m_flags;
    m_sceneManager = nullptr;
    for (ISceneNode& child : source->m_children)
    {
        if (const boost::intrusive_ptr<ISceneNode> copy = child.clone())
        {
            addChild(copy.get());
        }
    }
    for (const boost::intrusive_ptr<ISceneNodeAnimator>& animator : source->m_animators)
    {
        if (const boost::intrusive_ptr<ISceneNodeAnimator> copy = animator->createClone())
        {
            addAnimator(copy.get());
        }
    }
}

}  // namespace ferrix::scene
