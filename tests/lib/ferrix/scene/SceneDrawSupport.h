#pragma once

#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/scene/SViewVolume.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support
{

/// Names of the nodes in the order their render was called.
using DrawLog = std::vector<std::string>;

/// A node that registers itself for one pass from onRegisterSceneNode and logs its name (and
/// its render data when not null) from render.
class DrawNode : public ferrix::scene::ISceneNode
{
public:
    DrawNode(DrawLog& log, std::string name, ferrix::scene::E_SCENE_NODE_RENDER_PASS pass)
        : pass(pass), m_log(log), m_name(std::move(name))
    {
        setName(m_name.c_str());
    }

    bool onRegisterSceneNode() override
    {
        ++registrations;
        if (registers)
        {
            (void)getSceneManager()->registerNodeForRendering(
                this, material, renderData, pass, hasPosition ? &position : nullptr, layer);
        }
        return descend;
    }
    void render(void* data) override
    {
        m_log.push_back(data != nullptr
                            ? m_name + ":" + std::to_string(reinterpret_cast<std::uintptr_t>(data))
                            : m_name);
        if (onRender)
        {
            onRender(*this);
        }
    }
    ferrix::core::s32 getRenderVertexCount(void*) const override { return vertices; }
    const ferrix::core::aabbox3df& getBoundingBox() const override { return box; }
    void onAnimate(ferrix::core::u32 timeMs) override
    {
        ++animations;
        lastTime = timeMs;
        ISceneNode::onAnimate(timeMs);
    }
    void onUpdateTime(ferrix::core::u32 timeMs) override
    {
        ++timeUpdates;
        lastTime = timeMs;
        ISceneNode::onUpdateTime(timeMs);
    }
    ferrix::scene::E_SCENE_NODE_TYPE getType() const override { return ferrix::scene::ESNT_MESH; }

    ferrix::scene::E_SCENE_NODE_RENDER_PASS pass;
    boost::intrusive_ptr<ferrix::video::CMaterial> material;
    void* renderData = nullptr;
    ferrix::core::s32 layer = 0x7FFFFFFF;
    bool hasPosition = false;
    ferrix::core::vector3df position;
    bool registers = true;
    bool descend = true;
    ferrix::core::s32 vertices = -1;
    ferrix::core::aabbox3df box{-1, -1, -1, 1, 1, 1};
    int registrations = 0;
    int animations = 0;
    int timeUpdates = 0;
    ferrix::core::u32 lastTime = 0;
    std::function<void(DrawNode&)> onRender;

private:
    DrawLog& m_log;
    std::string m_name;
};

/// A camera with a frustum set by hand; registers in pass 0 while active and logs "camera"
/// from render.
class CameraDouble : public ferrix::scene::ICameraSceneNode
{
public:
    explicit CameraDouble(DrawLog& log) : m_log(log)
    {
        setAutomaticCulling(ferrix::scene::EAC_OFF);
    }

    bool onRegisterSceneNode() override
    {
        ++registrations;
        ferrix::scene::CSceneManager* manager = getSceneManager();
        if (manager != nullptr && manager->getActiveCamera() == this)
        {
            (void)manager->registerNodeForRendering(this, nullptr, nullptr,
                                                    ferrix::scene::RENDER_PASS_CAMERA);
        }
        return true;
    }
    void render(void*) override
    {
        m_log.push_back("camera");
        projectionsSeen.push_back(projection);
    }
    const ferrix::core::aabbox3df& getBoundingBox() const override { return frustum.BoundingBox; }
    void setProjectionMatrix(const ferrix::core::matrix4& m, bool isOrthogonal) override
    {
        projection = m;
        m_isOrthogonal = isOrthogonal;
    }
    const ferrix::core::matrix4& getProjectionMatrix() const override { return projection; }
    const ferrix::core::matrix4& getViewMatrix() const override { return view; }
    bool onEvent(const ferrix::SEvent&) override { return false; }
    void setTarget(const ferrix::core::vector3df& t) override { target = t; }
    const ferrix::core::vector3df& getTarget() const override { return target; }
    void setUpVector(const ferrix::core::vector3df& up) override { target = up; }
    const ferrix::core::vector3df& getUpVector() const override { return target; }
    ferrix::core::f32 getNearValue() const override { return 1.0f; }
    ferrix::core::f32 getFarValue() const override { return 100.0f; }
    ferrix::core::f32 getAspectRatio() const override { return 1.0f; }
    ferrix::core::f32 getFOV() const override { return 1.0f; }
    bool getFarToInifinity() const override { return false; }
    void setNearValue(ferrix::core::f32) override {}
    void setFarValue(ferrix::core::f32) override {}
    void setAspectRatio(ferrix::core::f32) override {}
    void setFOV(ferrix::core::f32) override {}
    void setFarToInifinity(bool) override {}
    const ferrix::scene::SViewVolume* getViewFrustum() const override { return &frustum; }
    void updateMatrices() override {}
    void setInputReceiverEnabled(bool) override {}
    bool isInputReceiverEnabled() const override { return true; }

    /// An axis-aligned view box: x and y within ±half, z from nearZ to farZ, looking along +z.
    void setBoxFrustum(ferrix::core::f32 half, ferrix::core::f32 nearZ, ferrix::core::f32 farZ)
    {
        using ferrix::scene::SViewVolume;
        frustum.Planes[SViewVolume::VF_FAR_PLANE] = {{0, 0, 1}, -farZ};
        frustum.Planes[SViewVolume::VF_NEAR_PLANE] = {{0, 0, -1}, nearZ};
        frustum.Planes[SViewVolume::VF_LEFT_PLANE] = {{-1, 0, 0}, -half};
        frustum.Planes[SViewVolume::VF_RIGHT_PLANE] = {{1, 0, 0}, -half};
        frustum.Planes[SViewVolume::VF_BOTTOM_PLANE] = {{0, -1, 0}, -half};
        frustum.Planes[SViewVolume::VF_TOP_PLANE] = {{0, 1, 0}, -half};
        frustum.BoundingBox = {-half, -half, 0.0f, half, half, farZ};
    }

    ferrix::scene::SViewVolume frustum;
    ferrix::core::matrix4 projection;
    ferrix::core::matrix4 view;
    ferrix::core::vector3df target{0, 0, 1};
    std::vector<ferrix::core::matrix4> projectionsSeen;
    int registrations = 0;

private:
    DrawLog& m_log;
};

/// A one-technique material over a renderer of its own (so that different names hash
/// differently); blend switches blending on in its pass.
inline boost::intrusive_ptr<ferrix::video::CMaterial> makeDrawMaterial(const char* name,
                                                                       bool blend = false)
{
    using ferrix::video::CMaterialRenderer;
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques(1);
    techniques[0].Name = "main";
    techniques[0].Passes.resize(1);
    if (blend)
    {
        techniques[0].Passes[0].RenderState.Flags |= 0x10000u;
    }
    boost::intrusive_ptr<CMaterialRenderer> renderer =
        new CMaterialRenderer(name, {}, std::move(techniques));
    return ferrix::video::CMaterial::allocate(renderer, name, 0);
}

/// Makes a node of type T under parent (the tree holds it) and returns it.
template <class T, class... Args>
T* addNode(ferrix::scene::ISceneNode* parent, Args&&... args)
{
    auto* node = new T(std::forward<Args>(args)...);
    parent->addChild(node);
    node->drop();
    return node;
}

}  // namespace testing_support
