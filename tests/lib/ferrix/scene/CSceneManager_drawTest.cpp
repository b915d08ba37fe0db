#include "ferrix/io/CFileSystem.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/scene/CLightSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IShadowVolumeSceneNode.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "scene/SceneDrawSupport.h"
#include "support/video/RecordingDriver.h"
#include "support/video/RecordingES2Driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::scene;
using testing_support::addNode;
using testing_support::CameraDouble;
using testing_support::DrawLog;
using testing_support::DrawNode;
using testing_support::makeDrawMaterial;
using testing_support::RecordingDriver;

/// Opens the protected list drawing to the tests, as a derived game scene manager sees it.
class OpenSceneManager : public CSceneManager
{
public:
    using CSceneManager::CSceneManager;
    using CSceneManager::drawInit;
    using CSceneManager::m_compiling;
    using CSceneManager::m_solidList;
    using CSceneManager::renderListAutoBatching;
    using CSceneManager::SDefaultNodeEntry;
    using CSceneManager::sortKeys;
};

class SceneDrawTest : public ::testing::Test
{
protected:
    SceneDrawTest()
        : driver(new RecordingDriver(driverLog, nullptr)),
          manager(new OpenSceneManager(driver, new io::CFileSystem(), nullptr, nullptr, nullptr))
    {
        CSceneManager::Stats = {};
        camera = addNode<CameraDouble>(root(), log);
        camera->setBoxFrustum(100.0f, 0.0f, 1000.0f);
        manager->setActiveCamera(camera);
    }
    ~SceneDrawTest() override
    {
        manager->drop();
        driver->drop();
        IShadowVolumeSceneNode::Material = nullptr;
    }

    ISceneNode* root() const { return manager->getRootSceneNode(); }
    DrawNode* add(const char* name, E_SCENE_NODE_RENDER_PASS pass, ISceneNode* parent = nullptr)
    {
        return addNode<DrawNode>(parent != nullptr ? parent : root(), log, name, pass);
    }
    /// The log of one frame, without the camera.
    std::vector<std::string> frame()
    {
        log.clear();
        manager->drawAll();
        std::vector<std::string> drawn;
        std::copy_if(log.begin(), log.end(), std::back_inserter(drawn),
                     [](const std::string& entry) { return entry != "camera"; });
        return drawn;
    }

    DrawLog log;
    RecordingDriver::CallLog driverLog;
    RecordingDriver* driver;
    OpenSceneManager* manager;
    CameraDouble* camera = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(SceneDrawTest, PassesDrawInTheirFixedOrderAndTheCameraFirst)
{
    add("transparent", RENDER_PASS_TRANSPARENT);
    add("postShadow", RENDER_PASS_POST_SHADOW);
    add("shadow", RENDER_PASS_SHADOW);
    add("solid", RENDER_PASS_SOLID);
    add("sky", RENDER_PASS_SKY_BOX);
    add("light", RENDER_PASS_LIGHT);
    DrawNode* seen = add("pass", RENDER_PASS_SOLID);
    std::vector<E_SCENE_NODE_RENDER_PASS> passes;
    seen->onRender = [&](DrawNode&) { passes.push_back(manager->getCurrentRenderPass()); };

    manager->drawAll();
    EXPECT_EQ(log.front(), "camera");
    const Names drawn(log.begin() + 1, log.end());
    ASSERT_EQ(drawn.size(), 7u);
    EXPECT_EQ(drawn[0], "light");
    EXPECT_EQ(drawn[1], "sky");
    EXPECT_EQ(Names(drawn.begin() + 4, drawn.end()),
              (Names{"shadow", "postShadow", "transparent"}));
    EXPECT_EQ(passes, std::vector<E_SCENE_NODE_RENDER_PASS>{RENDER_PASS_SOLID});
    EXPECT_EQ(manager->getCurrentRenderPass(), RENDER_PASS_NONE);
    // Every list is empty again: the next frame draws the same once more.
    EXPECT_EQ(frame().size(), 7u);
}

TEST_F(SceneDrawTest, TheCameraRegistersOncePerFrameAndTheRefusalCountsAsCulled)
{
    add("solid", RENDER_PASS_SOLID);
    manager->drawAll();
    EXPECT_EQ(std::count(log.begin(), log.end(), "camera"), 1);
    // setupCamera and the tree walk both reach the camera.
    EXPECT_EQ(camera->registrations, 2);
    EXPECT_EQ(manager->getParameters()->getInt("calls"), 3);
    EXPECT_EQ(manager->getParameters()->getInt("culled"), 1);
    EXPECT_EQ(CSceneManager::Stats.calls, 0u);
}

TEST_F(SceneDrawTest, SolidEntriesSortByLayerThenMaterialThenVertexCount)
{
    boost::intrusive_ptr<video::CMaterial> stone = makeDrawMaterial("stone");
    DrawNode* big = add("bigStone", RENDER_PASS_SOLID);
    big->material = stone;
    big->vertices = 900;
    DrawNode* small = add("smallStone", RENDER_PASS_SOLID);
    small->material = stone;
    small->vertices = 30;
    add("bare", RENDER_PASS_SOLID);
    DrawNode* low = add("lowLayer", RENDER_PASS_SOLID);
    low->layer = 1;
    DrawNode* high = add("highLayer", RENDER_PASS_SOLID);
    high->setRenderingLayer(5);
    high->material = stone;

    EXPECT_EQ(frame(), (Names{"highLayer", "lowLayer", "bare", "smallStone", "bigStone"}));

    // Negative layers and vertex counts keep their signed order; the keys are taken each frame.
    DrawNode* below = add("belowLayer", RENDER_PASS_SOLID);
    below->setRenderingLayer(-3);
    below->material = stone;
    DrawNode* negative = add("negativeCount", RENDER_PASS_SOLID);
    negative->material = stone;
    negative->vertices = -5;
    small->vertices = 1000;
    EXPECT_EQ(frame(), (Names{"highLayer", "lowLayer", "bare", "negativeCount", "bigStone",
                              "smallStone", "belowLayer"}));
}

TEST_F(SceneDrawTest, TransparentEntriesDrawBackToFrontWithTheCameraOffset)
{
    camera->setPosition(0.0f, 0.0f, 0.0f);
    auto placed = [this](const char* name, core::f32 z)
    {
        DrawNode* node = add(name, RENDER_PASS_TRANSPARENT);
        node->hasPosition = true;
        node->position = {0.0f, 0.0f, z};
        return node;
    };
    placed("near", 2.0f);
    placed("far", 10.0f);
    // 3² + 200 = 209 is farther than 10² = 100.
    placed("offset", 3.0f)->setCameraOffset(200.0f);
    placed("front", 50.0f)->layer = -1;
    // Blending geometry of the automatic pass joins the transparent list.
    DrawNode* glass = placed("glass", 5.0f);
    glass->pass = RENDER_PASS_AUTOMATIC;
    glass->material = makeDrawMaterial("glass", true);
    DrawNode* opaque = add("opaque", RENDER_PASS_AUTOMATIC);
    opaque->material = makeDrawMaterial("opaque");

    EXPECT_EQ(frame(), (Names{"opaque", "offset", "far", "glass", "near", "front"}));

    // Equal distances go on to the materials: the same material, fewer vertices first.
    DrawNode* pane = placed("pane", 5.0f);
    pane->pass = RENDER_PASS_AUTOMATIC;
    pane->material = glass->material;
    pane->vertices = glass->vertices - 1;
    EXPECT_EQ(frame(), (Names{"opaque", "offset", "far", "pane", "glass", "near", "front"}));
}

TEST_F(SceneDrawTest, WhileCompilingBlendingGeometryGoesToTheSolidList)
{
    DrawNode* glass = add("glass", RENDER_PASS_AUTOMATIC);
    glass->material = makeDrawMaterial("glass", true);
    glass->layer = 0;
    DrawNode* window = add("window", RENDER_PASS_TRANSPARENT);
    window->layer = 0;
    DrawNode* wall = add("wall", RENDER_PASS_SOLID);
    wall->layer = -1;
    manager->m_compiling = true;
    std::vector<E_SCENE_NODE_RENDER_PASS> passes;
    auto record = [&](DrawNode&) { passes.push_back(manager->getCurrentRenderPass()); };
    glass->onRender = window->onRender = wall->onRender = record;
    (void)frame();
    EXPECT_EQ(passes, std::vector<E_SCENE_NODE_RENDER_PASS>(3, RENDER_PASS_SOLID));
    manager->m_compiling = false;
}

TEST_F(SceneDrawTest, OnlyTheNearestLightsTheDriverCanBindAreDrawn)
{
    driver->init(8, 3, 8);
    const core::f32 distances[] = {40.0f, 10.0f, 30.0f, 20.0f, 50.0f};
    for (core::f32 z : distances)
    {
        DrawNode* light =
            add(("light" + std::to_string(static_cast<int>(z))).c_str(), RENDER_PASS_LIGHT);
        light->setPosition(0.0f, 0.0f, z);
        light->updateAbsolutePosition(false);
    }
    // A large light counts as nearer: 0.5 × |extent|² = 0.5 × 3 × 50² is taken off 50².
    static_cast<DrawNode*>(manager->getSceneNodeFromName("light50"))->box = {-25, -25, -25,
                                                                             25,  25,  25};
    EXPECT_EQ(frame(), (Names{"light50", "light10", "light20"}));
}

TEST_F(SceneDrawTest, EachFrameBindsOnlyTheLightsItDraws)
{
    driver->init(8, 3, 8);
    CLightSceneNode* light = manager->addLightSceneNode(nullptr, core::vector3df(0, 0, 10));
    light->updateAbsolutePosition(false);
    for (int frameNumber = 0; frameNumber < 3; ++frameNumber)
    {
        (void)frame();
        ASSERT_EQ(driver->getDynamicLightCount(), 1u) << "frame " << frameNumber;
        EXPECT_EQ(driver->getDynamicLight(0), light->getLight());
    }
    light->remove();
    (void)frame();
    EXPECT_EQ(driver->getDynamicLightCount(), 0u);
}

TEST_F(SceneDrawTest, RenderSeesTheCurrentAndNextEntry)
{
    DrawNode* first = add("first", RENDER_PASS_SKY_BOX);
    first->renderData = reinterpret_cast<void*>(7);
    DrawNode* second = add("second", RENDER_PASS_SOLID);
    second->layer = 3;
    DrawNode* third = add("third", RENDER_PASS_SOLID);
    third->layer = 2;
    std::vector<std::string> seen;
    auto record = [&](DrawNode& self)
    {
        void* data = nullptr;
        core::s32 layer = -1;
        EXPECT_EQ(manager->getCurrentRenderedNode(&data, &layer), &self);
        ISceneNode* next = manager->getNextRenderedNode();
        seen.push_back(std::string(self.getName()) + "@" + std::to_string(layer) + ">" +
                       (next != nullptr ? next->getName() : "end") + "/" +
                       std::to_string(reinterpret_cast<std::uintptr_t>(data)));
    };
    first->onRender = record;
    second->onRender = record;
    third->onRender = record;

    (void)frame();
    EXPECT_EQ(seen, (Names{"first@0>end/7", "second@3>third/0", "third@2>end/0"}));
    EXPECT_EQ(manager->getCurrentRenderedNode(), nullptr);
}

TEST_F(SceneDrawTest, QueuedNodesLeaveTheTreeOnlyAfterEveryListIsDrawn)
{
    DrawNode* doomed = add("doomed", RENDER_PASS_TRANSPARENT);
    DrawNode* killer = add("killer", RENDER_PASS_SOLID);
    killer->onRender = [&](DrawNode&) { manager->addToDeletionQueue(doomed); };

    EXPECT_EQ(frame(), (Names{"killer", "doomed"}));
    EXPECT_EQ(manager->getSceneNodeFromName("doomed"), nullptr);
    killer->onRender = nullptr;
    EXPECT_EQ(frame(), (Names{"killer"}));
}

TEST_F(SceneDrawTest, ShadowQuadIsDrawnOnceWhenTheShadowListHoldsEntries)
{
    IShadowVolumeSceneNode::Material = makeDrawMaterial("shadowVolume");
    IShadowVolumeSceneNode::TechniqueDraw = 0;
    add("solid", RENDER_PASS_SOLID);
    (void)frame();
    EXPECT_TRUE(driver->draws.empty());

    for (const char* name : {"volumeA", "volumeB"})
    {
        DrawNode* volume = add(name, RENDER_PASS_SHADOW);
        volume->renderData = reinterpret_cast<void*>(2);
    }
    DrawNode* firstPass = add("volumeFirst", RENDER_PASS_SHADOW);
    firstPass->renderData = reinterpret_cast<void*>(1);
    const Names drawn = frame();
    // Render data 1 before render data 2.
    EXPECT_EQ(drawn[1], "volumeFirst:1");
    EXPECT_EQ(driver->draws, (std::vector<std::string>{"4 4"}));
}

TEST_F(SceneDrawTest, ZWriteOnTransparentParameterReachesTheDriverEachFrame)
{
    manager->getParameters()->setAttribute("Allow_ZWrite_On_Transparent", true);
    manager->drawAll();
    EXPECT_NE(driver->getOptions() & video::EDO_ALLOW_ZWRITE_ON_TRANSPARENT, 0u);
    manager->getParameters()->setAttribute("Allow_ZWrite_On_Transparent", false);
    manager->drawAll();
    EXPECT_EQ(driver->getOptions() & video::EDO_ALLOW_ZWRITE_ON_TRANSPARENT, 0u);
}

/// Draws the casters in each of its passes and records what it is asked.
class RecordingTarget : public IShadowReceiverTarget
{
public:
    explicit RecordingTarget(std::vector<std::string>& log) : m_log(log) {}
    core::s32 getPassCount() override { return 2; }
    void setPass(core::s32 pass) override { m_log.push_back("setPass " + std::to_string(pass)); }
    void begin(video::IVideoDriver*) override { m_log.push_back("begin"); }
    void beginPass(video::IVideoDriver*) override { m_log.push_back("beginPass"); }
    void endPass(video::IVideoDriver*) override { m_log.push_back("endPass"); }

private:
    std::vector<std::string>& m_log;
};

TEST_F(SceneDrawTest, ShadowReceiversMirrorTheirCameraAndGiveEverythingBack)
{
    DrawLog targetLog;
    boost::intrusive_ptr<RecordingTarget> target = new RecordingTarget(log);
    CameraDouble* lightCamera = addNode<CameraDouble>(root(), targetLog);
    lightCamera->projection[0] = 2.0f;
    lightCamera->projection[12] = 3.0f;
    target->Camera = lightCamera;
    target->ClearColor = video::SColor(255, 1, 2, 3);
    manager->addShadowReceiverTarget(target);
    add("caster", RENDER_PASS_SHADOW_CASTER);
    const video::SColor saved = driver->getClearColor();
    driverLog.clear();

    manager->drawAll();
    // The target's passes come before the lists, so before the main camera's pass.
    const Names expected{"begin",     "setPass 0", "beginPass", "caster",  "endPass",
                         "setPass 1", "beginPass", "caster",    "endPass", "camera"};
    EXPECT_EQ(Names(log.begin(), log.begin() + 10), expected);
    ASSERT_EQ(lightCamera->projectionsSeen.size(), 2u);
    for (const core::matrix4& seen : lightCamera->projectionsSeen)
    {
        EXPECT_EQ(seen[0], -2.0f);
        EXPECT_EQ(seen[12], -3.0f);
    }
    // Sound behaviour: the camera keeps its own projection after the target is drawn.
    EXPECT_EQ(lightCamera->getProjectionMatrix()[0], 2.0f);
    EXPECT_EQ(lightCamera->getProjectionMatrix()[12], 3.0f);
    EXPECT_FALSE(lightCamera->isOrthogonal());
    EXPECT_EQ(manager->getActiveCamera(), camera);
    const auto cleared = [](video::SColor color)
    { return "setClearColor " + std::to_string(color.color); };
    EXPECT_EQ(std::count(driverLog.begin(), driverLog.end(), cleared(target->ClearColor)), 1);
    EXPECT_EQ(driverLog.back(), cleared(saved));
    EXPECT_EQ(std::count(driverLog.begin(), driverLog.end(), "clearBuffers 3"), 2);
    // The caster list is emptied: the next frame has no caster left over.
    log.clear();
    manager->drawAll();
    EXPECT_EQ(std::count(log.begin(), log.end(), "caster"), 2);
}

TEST_F(SceneDrawTest, AutoBatchingSwitchesAroundRunsOfEqualMaterials)
{
    // Only materials whose shader bakes batches are batched (the built-in ones of the OpenGL ES
    // 2.0 driver do); a run of the plain one is drawn one by one.
    testing_support::RecordingES2OnContext gl;
    ASSERT_NE(gl.driver, nullptr);
    boost::intrusive_ptr<video::CMaterial> grass =
        gl.driver->getMaterialRendererManager()->createMaterialInstance(
            video::EMT_UNLIT_NON_TEXTURED);
    boost::intrusive_ptr<video::CMaterial> rock =
        gl.driver->getMaterialRendererManager()->createMaterialInstance(
            video::EMT_UNLIT_NON_TEXTURED_BLEND);
    ASSERT_NE(grass, nullptr);
    ASSERT_NE(rock, nullptr);
    ASSERT_NE(grass->getHashCode(0), rock->getHashCode(0));
    boost::intrusive_ptr<video::CMaterial> plain = makeDrawMaterial("plain");
    struct Case
    {
        const char* name;
        boost::intrusive_ptr<video::CMaterial> material;
        core::s32 vertices;
    };
    const Case cases[] = {{"grassA", grass, 10}, {"grassB", grass, 10},
                          {"rock", rock, 10},    {"grassHuge", grass, 100000},
                          {"grassC", grass, 10}, {"plainA", plain, 10},
                          {"plainB", plain, 10}};
    std::vector<DrawNode*> nodes;
    std::vector<std::string> batching;
    for (const Case& c : cases)
    {
        DrawNode* node = add(c.name, RENDER_PASS_SOLID);
        node->material = c.material;
        node->vertices = c.vertices;
        node->onRender = [&](DrawNode& self)
        {
            batching.push_back(
                std::string(self.getName()) +
                ((driver->getOptions() & video::EDO_DYNAMIC_BATCHING) ? " on" : " off"));
        };
        nodes.push_back(node);
        manager->m_solidList.push_back(
            {node, nullptr, c.material, 0, OpenSceneManager::sortKeys(node, nullptr, c.material)});
    }
    driver->setOption(video::EDO_DYNAMIC_BATCHING, false);
    manager->drawInit(driver);
    manager->renderListAutoBatching(RENDER_PASS_SOLID, manager->m_solidList, true, false);
    EXPECT_EQ(batching, (Names{"grassA on", "grassB on", "rock off", "grassHuge off", "grassC off",
                               "plainA off", "plainB off"}));
    EXPECT_TRUE(manager->m_solidList.empty());
    // The built-in materials go before their driver's context; the nodes outlive the test.
    for (DrawNode* node : nodes)
    {
        node->material = nullptr;
    }
}

}  // namespace
