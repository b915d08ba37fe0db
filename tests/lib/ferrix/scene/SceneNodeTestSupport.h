#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace testing_support
{

/// A scene manager that only records the registrations it receives and lets a test choose
/// the current render pass and the compiling flag.
class RecordingSceneManager : public ferrix::scene::CSceneManager
{
public:
    struct Registration
    {
        ferrix::scene::ISceneNode* node;
        ferrix::scene::E_SCENE_NODE_RENDER_PASS pass;
        void* renderData;
        ferrix::video::CMaterial* material;
        ferrix::core::s32 layer;
    };

    explicit RecordingSceneManager(ferrix::video::IVideoDriver* driver)
        : CSceneManager(driver, nullptr, nullptr, nullptr, nullptr)
    {
    }

    bool registerNodeForRendering(ferrix::scene::ISceneNode* node,
                                  const boost::intrusive_ptr<ferrix::video::CMaterial>& material,
                                  void* renderData, ferrix::scene::E_SCENE_NODE_RENDER_PASS pass,
                                  const ferrix::core::vector3df*, ferrix::core::s32 layer) override
    {
        registrations.push_back({node, pass, renderData, material.get(), layer});
        return true;
    }

    /// The passes registered so far, in order.
    std::vector<ferrix::scene::E_SCENE_NODE_RENDER_PASS> passes() const
    {
        std::vector<ferrix::scene::E_SCENE_NODE_RENDER_PASS> out;
        for (const Registration& r : registrations)
        {
            out.push_back(r.pass);
        }
        return out;
    }
    void setCurrentRenderPass(ferrix::scene::E_SCENE_NODE_RENDER_PASS pass)
    {
        m_currentRenderPass = pass;
    }
    void setCompiling(bool compiling) { m_compiling = compiling; }

    std::vector<Registration> registrations;
};

/// A recording driver with a recording scene manager over it; both released at the end.
struct SceneNodeFixture
{
    SceneNodeFixture()
        : driver(new RecordingDriver(log, nullptr)), sceneManager(new RecordingSceneManager(driver))
    {
    }
    ~SceneNodeFixture()
    {
        sceneManager->drop();
        driver->drop();
    }
    SceneNodeFixture(const SceneNodeFixture&) = delete;
    SceneNodeFixture& operator=(const SceneNodeFixture&) = delete;

    RecordingDriver::CallLog log;
    RecordingDriver* driver;
    RecordingSceneManager* sceneManager;
};

/// A material over a renderer of one technique with one pass that blends or not.
inline boost::intrusive_ptr<ferrix::video::CMaterial> makeMaterial(const char* name, bool blends)
{
    using ferrix::video::CMaterialRenderer;
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques(1);
    techniques[0].Name = "main";
    techniques[0].Passes.resize(1);
    techniques[0].Passes[0].RenderState.set(
        ferrix::video::detail::renderpass::SRenderState::EF_BLEND, blends);
    boost::intrusive_ptr<CMaterialRenderer> renderer(
        new CMaterialRenderer(name, {}, std::move(techniques)));
    return ferrix::video::CMaterial::allocate(renderer, name, 0);
}

/// Every element of a within tolerance of b's.
inline void expectMatrixNear(const ferrix::core::matrix4& a, const ferrix::core::matrix4& b,
                             float tolerance = 1e-5f)
{
    for (ferrix::core::u32 i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
    }
}

}  // namespace testing_support
