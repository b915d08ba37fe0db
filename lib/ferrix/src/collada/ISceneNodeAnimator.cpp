#include "ferrix/collada/ISceneNodeAnimator.h"

#include "ferrix/collada/CLightSceneNode.h"
#include "ferrix/collada/CMorphingMesh.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/IColladaSceneNodeAnimatorChannelType.h"
#include "ferrix/collada/animation_track/CMaterialApplicatorInfo.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/video/CMaterial.h"

#include <cstring>

// Channels are bound by name under the bound node: node channels to the scene node with that
// unique id; lights and materials through the registry of the scene-file root the animator is
// bound to, material parameters with the id the material's renderer gives for the channel's
// parameter name, looked up once per binding. Under any other node only node channels bind.

namespace ferrix::collada
{

namespace
{

constexpr const char* INTERPOLATION_MODE_NAMES[] = {"Default", "Step", "Linear", nullptr};

constexpr SChannel::Type WHOLE_NODE = 15;
constexpr SChannel::Type VISIBILITY = 20;
constexpr SChannel::Type MORPH_WEIGHT = 14;
constexpr SChannel::Type LIGHT_COLOR = 16;
constexpr SChannel::Type MATERIAL = 26;
constexpr SChannel::Type MATERIAL_FIRST = 86;
constexpr SChannel::Type MATERIAL_LAST = 91;

bool isNodeChannel(SChannel::Type type)
{
    return (type >= 1 && type <= 5) || (type >= 9 && type <= 13) || type == VISIBILITY;
}

}  // namespace

const char* const* getStringsInternal(ISceneNodeAnimator::E_INTERPOLATION_MODE*)
{
    return INTERPOLATION_MODE_NAMES;
}

void FxEchoNotHandledEvents(const STriggeredEvent& event, void* /*userData*/)
{
    os::Printer::log(
        "Warning - Event not handled : See collada::CSceneNodeAnimator::setEventsCallback",
        ELL_WARNING);
    os::Printer::log(event.Name != nullptr ? event.Name : "", ELL_WARNING);
}

ISceneNodeAnimator::~ISceneNodeAnimator() = default;

void ISceneNodeAnimator::updateTime(core::u32 timeMs)
{
    if (!m_timeline)
    {
        return;
    }
    const core::s32 previous = m_timeline->CurrentTime;
    m_timeline->update(static_cast<int>(timeMs));
    if (EventsManager)
    {
        EventsManager->onUpdate(previous, m_timeline->CurrentTime, m_timeline->RangeStart,
                                m_timeline->RangeEnd);
    }
}

// ---- Timeline ----

void ISceneNodeAnimator::setAnimationClip(int index)
{
    if (m_timeline)
    {
        m_timeline->setClip(index);
    }
}

int ISceneNodeAnimator::setAnimationClip(const char* name)
{
    return m_timeline ? m_timeline->setClip(name) : -1;
}

int ISceneNodeAnimator::getAnimationClipIndex(const char* name) const
{
    return m_timeline ? m_timeline->getClipIndex(name) : -1;
}

void ISceneNodeAnimator::setTimelineCtrl(scene::ITimelineController* controller)
{
    m_timeline = controller;
}

// ---- Events ----

void ISceneNodeAnimator::setEventsCallback(IEventsManager::EventCallbackType callback,
                                           void* userData)
{
    EventsCallback = callback;
    EventsCallbackUserData = userData;
    if (EventsManager)
    {
        EventsManager->EventCallback = callback;
        EventsManager->EventCallbackUserData = userData;
    }
}

void ISceneNodeAnimator::setEventsManager(boost::intrusive_ptr<IEventsManager> manager)
{
    EventsManager = std::move(manager);
    setEventsCallback(EventsCallback, EventsCallbackUserData);
}

// ---- Binding ----

void ISceneNodeAnimator::onBind(scene::ISceneNode* node)
{
    if (node == BoundNode)
    {
        return;
    }
    BoundNode = node;
    if (getTargetCount() > 0)
    {
        forceBind();
    }
}

void ISceneNodeAnimator::forceBind()
{
    for (int i = 0; BoundNode != nullptr && i < getTargetCount(); ++i)
    {
        bind(i);
    }
}

void ISceneNodeAnimator::bind(int i)
{
    const SChannel* channel = getAnimationTrack(i);
    const char* uri = getBindURI(i);
    const SChannel::Type type = channel != nullptr ? channel->ChannelType : 0;
    if (uri == nullptr)
    {
        setTarget(i, nullptr, nullptr);
        return;
    }
    if (isNodeChannel(type))
    {
        scene::ISceneNode* node = BoundNode->getSceneNodeFromUID(uri);
        if (node != nullptr)
        {
            node->addBindedAnimator(this);
        }
        setTarget(i, node, nullptr);
        return;
    }
    if (type == WHOLE_NODE)
    {
        setTarget(i, BoundNode, nullptr);
        return;
    }
    auto* root = dynamic_cast<CRootSceneNode*>(BoundNode);
    if (root == nullptr)
    {
        setTarget(i, nullptr, nullptr);
        return;
    }
    if (type == LIGHT_COLOR)
    {
        const CLightSceneNode* light = root->getLight(uri);
        setTarget(i, light != nullptr ? light->getLight().get() : nullptr, nullptr);
        return;
    }
    if (type == MORPH_WEIGHT)
    {
        // The sub-type byte numbers the controller's targets; the mesh keeps the base first.
        CMorphingMesh* mesh = root->getMorphingMesh(uri);
        const core::u32 target = (channel->SubType & 0xffu) + 1;
        core::f32* weight =
            mesh != nullptr && target < mesh->getTargetCount() ? &mesh->getWeight(target) : nullptr;
        setTarget(i, weight, nullptr);
        return;
    }
    if (type != MATERIAL && (type < MATERIAL_FIRST || type > MATERIAL_LAST))
    {
        // Particle parameters have no target in a scene-file tree yet.
        setTarget(i, nullptr, nullptr);
        return;
    }
    // The root keeps the material; the binding only points at it.
    video::CMaterial* material = root->getMaterial(uri, nullptr).get();
    if (type == MATERIAL || material == nullptr)
    {
        setTarget(i, material, nullptr);
        return;
    }
    const res::File* file = getBindingFile(i);
    const char* parameter =
        file != nullptr ? file->getString(pointer<char>{channel->SubType}) : nullptr;
    if (parameter == nullptr)
    {
        setTarget(i, nullptr, nullptr);
        return;
    }
    const animation_track::CMaterialApplicatorInfo info(
        parameter, material->getRenderer()->getParameterID(parameter, 0));
    setTarget(i, material, &info);
}

void ISceneNodeAnimator::onUnbind(scene::ISceneNode* node)
{
    const char* uid = node != nullptr ? node->getUID() : nullptr;
    for (int i = 0; uid != nullptr && i < getTargetCount(); ++i)
    {
        const char* uri = getBindURI(i);
        if (uri != nullptr && std::strcmp(uri, uid) == 0)
        {
            setTarget(i, nullptr, nullptr);
        }
    }
}

void ISceneNodeAnimator::forceUnbindAll()
{
    for (int i = 0; i < getTargetCount(); ++i)
    {
        const char* uri = getBindURI(i);
        scene::ISceneNode* node =
            BoundNode != nullptr && uri != nullptr ? BoundNode->getSceneNodeFromUID(uri) : nullptr;
        if (node != nullptr)
        {
            node->removeBindedAnimator(this);
        }
        setTarget(i, nullptr, nullptr);
    }
    BoundNode = nullptr;
}

void ISceneNodeAnimator::setTarget(const char* bindURI, void* target)
{
    for (int i = 0; bindURI != nullptr && i < getTargetCount(); ++i)
    {
        const char* uri = getBindURI(i);
        if (uri != nullptr && std::strcmp(uri, bindURI) == 0)
        {
            setTarget(i, target, nullptr);
            return;
        }
    }
}

int ISceneNodeAnimator::getTargetsSize() const
{
    int size = 0;
    for (int i = 0; i < getTargetCount(); ++i)
    {
        size += getTargetSize(i);
    }
    return size;
}

// ---- Compatibility ----

int ISceneNodeAnimator::findCompatible(const res::File& file, const SChannel& channel) const
{
    const char* name = file.getString(channel.Target);
    for (int i = 0; name != nullptr && i < getTargetCount(); ++i)
    {
        const SChannel* mine = getAnimationTrack(i);
        const char* uri = getBindURI(i);
        if (mine == nullptr || uri == nullptr || std::strcmp(uri, name) != 0)
        {
            continue;
        }
        // A morph weight pairs only with the same morph target.
        const bool compatible = channel.ChannelType == MORPH_WEIGHT
                                    ? mine->ChannelType == MORPH_WEIGHT &&
                                          (mine->SubType & 0xffu) == (channel.SubType & 0xffu)
                                    : detail::IColladaSceneNodeAnimatorChannelType::isCompatible(
                                          mine->ChannelType, channel.ChannelType);
        if (compatible)
        {
            return i;
        }
    }
    return -1;
}

bool ISceneNodeAnimator::hasCompatibleTarget(const res::File& file, const SChannel& channel) const
{
    return findCompatible(file, channel) >= 0;
}

bool ISceneNodeAnimator::setCompatibleTarget(const res::File& file, const SChannel& channel,
                                             void* target)
{
    const int i = findCompatible(file, channel);
    if (i >= 0)
    {
        setTarget(i, target, nullptr);
    }
    return i >= 0;
}

}  // namespace ferrix::collada
