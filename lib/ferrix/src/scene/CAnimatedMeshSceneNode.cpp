#include "scene/CAnimatedMeshSceneNode.h"

#include "ferrix/io/IAttributes.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/os/Timer.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IMeshCache.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/IVideoDriver.h"
#include "scene/CShadowVolumeSceneNode.h"

#include <cstdlib>
#include <cstring>

namespace ferrix::scene
{

namespace
{

/// The driver feature bit of a stencil buffer.
constexpr core::u32 STENCIL_BUFFER_FEATURE = 0x8;

}  // namespace

CAnimatedMeshSceneNode::CAnimatedMeshSceneNode(const boost::intrusive_ptr<IAnimatedMesh>& mesh,
                                               core::s32 id, const core::vector3df& position,
                                               const core::quaternion& rotation,
                                               const core::vector3df& scale)
    : IAnimatedMeshSceneNode(id, position, rotation, scale),
      m_mesh(mesh),
      m_frameStartTime(os::Timer::getTime())
{
    if (m_mesh)
    {
        (void)setFrameLoop(0, static_cast<core::s32>(m_mesh->getFrameCount()));
    }
}

CAnimatedMeshSceneNode::~CAnimatedMeshSceneNode()
{
    m_shadow = nullptr;
    m_endCallback = nullptr;
    m_mesh = nullptr;
}

// ---- Frames ----

void CAnimatedMeshSceneNode::setCurrentFrame(core::f32 frame)
{
    const auto start = static_cast<core::f32>(m_startFrame);
    const auto end = static_cast<core::f32>(m_endFrame);
    m_currentFrame = frame > start ? frame : start;
    m_currentFrame = m_currentFrame < end ? m_currentFrame : end;
    const core::f32 offsetMs =
        m_framesPerMs != 0.0f ? (m_currentFrame - start) / m_framesPerMs : 0.0f;
    m_frameStartTime =
        os::Timer::getTime() - static_cast<core::u32>(static_cast<core::s32>(offsetMs));
}

bool CAnimatedMeshSceneNode::setFrameLoop(core::s32 begin, core::s32 end)
{
    if (!m_mesh)
    {
        return false;
    }
    if (end < begin)
    {
        std::swap(begin, end);
    }
    const core::s32 last = static_cast<core::s32>(m_mesh->getFrameCount()) - 1;
    m_startFrame = begin < 0 ? 0 : begin;
    m_startFrame = m_startFrame > last ? last : m_startFrame;
    m_endFrame = end < m_startFrame ? m_startFrame : end;
    m_endFrame = m_endFrame > last ? last : m_endFrame;
    setCurrentFrame(static_cast<core::f32>(m_startFrame));
    return true;
}

void CAnimatedMeshSceneNode::setAnimationSpeed(core::f32 framesPerSecond)
{
    m_framesPerMs = framesPerSecond * 0.001f;
}

core::f32 CAnimatedMeshSceneNode::buildFrameNr(core::u32 timeMs)
{
    const core::u32 elapsed = timeMs - m_frameStartTime;
    const auto start = static_cast<core::f32>(m_startFrame);
    const auto end = static_cast<core::f32>(m_endFrame);
    if (m_startFrame == m_endFrame || m_framesPerMs == 0.0f)
    {
        return start;
    }
    if (m_loopMode)
    {
        const core::s32 length = std::abs(static_cast<core::s32>((end - start) / m_framesPerMs));
        const core::f32 base = m_framesPerMs > 0.0f ? start : end;
        // A run shorter than a millisecond stays on its first frame.
        if (length == 0)
        {
            return base;
        }
        return base +
               m_framesPerMs * static_cast<core::f32>(elapsed % static_cast<core::u32>(length));
    }
    const bool forward = m_framesPerMs > 0.0f;
    const core::f32 frame =
        (forward ? start : end) + m_framesPerMs * static_cast<core::f32>(elapsed);
    if (forward ? frame > end : frame < start)
    {
        if (m_endCallback)
        {
            m_endCallback->onAnimationEnd(this);
        }
        return forward ? end : start;
    }
    return frame;
}

void CAnimatedMeshSceneNode::onAnimate(core::u32 timeMs)
{
    m_currentFrame = buildFrameNr(timeMs);
    ISceneNode::onAnimate(timeMs);
}

void CAnimatedMeshSceneNode::setAnimationEndCallback(IAnimationEndCallBack* callback)
{
    m_endCallback = callback;
}

void CAnimatedMeshSceneNode::setMesh(const boost::intrusive_ptr<IAnimatedMesh>& mesh)
{
    if (!mesh)
    {
        return;
    }
    m_mesh = mesh;
    (void)setFrameLoop(0, static_cast<core::s32>(m_mesh->getFrameCount()));
}

// ---- Drawing ----

bool CAnimatedMeshSceneNode::onRegisterSceneNode()
{
    m_renderCount = 0;
    CSceneManager* manager = getSceneManager();
    if (manager == nullptr || !m_mesh)
    {
        return true;
    }
    bool opaque = false;
    bool blended = false;
    const core::u32 count = getMaterialCount();
    for (core::u32 i = 0; i < count && !(opaque && blended); ++i)
    {
        (video::isTransparent(m_mesh->getMaterial(i)) ? blended : opaque) = true;
    }
    if (opaque)
    {
        (void)manager->registerNodeForRendering(this, nullptr, nullptr, RENDER_PASS_SOLID, nullptr,
                                                0x7FFFFFFF);
    }
    if (blended)
    {
        (void)manager->registerNodeForRendering(this, nullptr, nullptr, RENDER_PASS_TRANSPARENT,
                                                nullptr, 0x7FFFFFFF);
    }
    if ((getFlags() & ESNF_SHADOW_CASTER) != 0)
    {
        (void)manager->registerNodeForRendering(this, nullptr, nullptr, RENDER_PASS_SHADOW_CASTER,
                                                nullptr, 0x7FFFFFFF);
    }
    return true;
}

void CAnimatedMeshSceneNode::render(void*)
{
    CSceneManager* manager = getSceneManager();
    video::IVideoDriver* driver = manager != nullptr ? manager->getVideoDriver() : nullptr;
    if (!m_mesh || driver == nullptr)
    {
        return;
    }
    const bool blendedPass = manager->getCurrentRenderPass() == RENDER_PASS_TRANSPARENT;
    ++m_renderCount;
    const boost::intrusive_ptr<IMesh> frame =
        m_mesh->getMesh(static_cast<core::s32>(getFrameNr()), 255, m_startFrame, m_endFrame);
    if (!frame)
    {
        return;
    }
    driver->setTransform(video::ETS_WORLD, getAbsoluteTransformation());
    if (m_shadow && m_renderCount == 1)
    {
        m_shadow->updateShadowVolumes();
    }
    for (core::u32 i = 0; i < frame->getMeshBufferCount(); ++i)
    {
        const boost::intrusive_ptr<video::CMaterial> material = m_mesh->getMaterial(i);
        if (video::isTransparent(material) != blendedPass)
        {
            continue;
        }
        if (m_renderFromIdentity)
        {
            driver->setTransform(video::ETS_WORLD, core::matrix4());
        }
        driver->setMaterial(material, material ? material->getTechnique() : 255,
                            material ? m_mesh->getMaterialVertexAttributeMap(i) : nullptr);
        if (const boost::intrusive_ptr<CMeshBuffer> buffer = frame->getMeshBuffer(i))
        {
            driver->draw(buffer->Streams, buffer->Primitives, &buffer->Binding, buffer.get());
        }
    }
}

IShadowVolumeSceneNode* CAnimatedMeshSceneNode::addShadowVolumeSceneNode(
    const boost::intrusive_ptr<const IMesh>& shadowMesh, core::s32 id, bool zfailmethod,
    core::f32 infinity)
{
    CSceneManager* manager = getSceneManager();
    video::IVideoDriver* driver = manager != nullptr ? manager->getVideoDriver() : nullptr;
    if (driver == nullptr || (driver->getFeatures() & STENCIL_BUFFER_FEATURE) == 0)
    {
        return nullptr;
    }
    if (m_shadow)
    {
        os::Printer::log("This node already has a shadow.", ELL_WARNING);
        return nullptr;
    }
    const boost::intrusive_ptr<const IMesh> mesh = shadowMesh ? shadowMesh : m_mesh;
    m_shadow = adopt(new (memory::EMH_DEFAULT) CShadowVolumeSceneNode(
        driver, mesh, id, zfailmethod ? ESVT_DYNAMIC_ZFAIL_FACING : ESVT_DYNAMIC_ZPASS_FACING,
        infinity));
    addChild(m_shadow.get());
    return m_shadow.get();
}

bool CAnimatedMeshSceneNode::removeChild(ISceneNode* child)
{
    if (child != nullptr && child == m_shadow.get())
    {
        m_shadow = nullptr;
        return true;
    }
    return ISceneNode::removeChild(child);
}

// ---- Materials, box and type ----

const core::aabbox3df& CAnimatedMeshSceneNode::getBoundingBox() const
{
    return m_mesh ? m_mesh->getBoundingBox() : m_noMeshBox;
}

core::u32 CAnimatedMeshSceneNode::getMaterialCount() const
{
    return m_mesh ? m_mesh->getMeshBufferCount() : 0u;
}

boost::intrusive_ptr<video::CMaterial> CAnimatedMeshSceneNode::getMaterial(core::u32 index) const
{
    return index < getMaterialCount() ? m_mesh->getMaterial(index) : nullptr;
}

E_SCENE_NODE_TYPE CAnimatedMeshSceneNode::getType() const
{
    return static_cast<E_SCENE_NODE_TYPE>(makeSceneNodeTypeCode('a', 'm', 's', 'h'));
}

boost::intrusive_ptr<ISceneNode> CAnimatedMeshSceneNode::clone()
{
    auto* copy = new (memory::EMH_DEFAULT)
        CAnimatedMeshSceneNode(m_mesh, getID(), getPosition(), getRotation(), getScale());
    copy->cloneMembers(this);
    copy->m_frameStartTime = m_frameStartTime;
    copy->m_startFrame = m_startFrame;
    copy->m_endFrame = m_endFrame;
    copy->m_framesPerMs = m_framesPerMs;
    copy->m_currentFrame = m_currentFrame;
    copy->m_loopMode = m_loopMode;
    copy->m_renderFromIdentity = m_renderFromIdentity;
    copy->m_endCallback = m_endCallback;
    return adopt(static_cast<ISceneNode*>(copy));
}

// ---- Attributes ----

const char* CAnimatedMeshSceneNode::getMeshName() const
{
    const CSceneManager* manager = getSceneManager();
    const IMeshCache* cache = manager != nullptr ? manager->getMeshCache() : nullptr;
    const char* name = cache != nullptr && m_mesh ? cache->getMeshFilename(m_mesh.get()) : nullptr;
    return name != nullptr ? name : "";
}

void CAnimatedMeshSceneNode::serializeAttributes(io::IAttributes* out,
                                                 io::SAttributeReadWriteOptions* options) const
{
    if (out == nullptr)
    {
        return;
    }
    ISceneNode::serializeAttributes(out, options);
    out->addString("Mesh", getMeshName(), false);
    out->addBool("Looping", m_loopMode, false);
    out->addFloat("FramesPerSecond", m_framesPerMs, false);
}

void CAnimatedMeshSceneNode::deserializeAttributes(io::IAttributes* in,
                                                   io::SAttributeReadWriteOptions* options)
{
    if (in == nullptr)
    {
        return;
    }
    ISceneNode::deserializeAttributes(in, options);
    const core::stringc current = getMeshName();
    const core::stringc name = in->getString("Mesh");
    m_loopMode = in->getBool("Looping");
    m_framesPerMs = in->getFloat("FramesPerSecond");
    CSceneManager* manager = getSceneManager();
    if (!name.empty() && std::strcmp(name.c_str(), current.c_str()) != 0 && manager != nullptr)
    {
        if (const boost::intrusive_ptr<IAnimatedMesh> mesh = manager->getMesh(name.c_str()))
        {
            setMesh(mesh);
        }
    }
}

}  // namespace ferrix::scene
