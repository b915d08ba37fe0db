// The game's frame on a recording driver: the registration rhythm (every fourth frame, every
// frame in a cut scene, two frames after ForceRegister), the kept lists drawn in between, the
// level's lights cut to the driver's maximum, the pass order with the colour-masked pass, the
// custom lists with their depth clear, and the skins prepared between registrations.
#include "Core/Verizude/SceneManager.h"

#include "Core/Verizude/Nodes/SkinnedMeshSceneNodeEx.h"
#include "Game/Scripts/ScriptManager.h"
#include "support/GlowScene.h"
#include "support/video/RecordingDriver.h"

#include "ferrix/io/CFileSystem.h"
#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/CTextureManager.h"
#include "scene/SceneDrawSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using ferrix::scene::ISceneNode;
using testing_support::addNode;
using testing_support::CameraDouble;
using testing_support::DrawLog;
using testing_support::DrawNode;

/// The recording driver (one dynamic light, as the null driver has) with its colour mask in the
/// call log.
class LightsDriver : public testing_support::RecordingDriver
{
public:
    explicit LightsDriver(CallLog& log) : RecordingDriver(log, nullptr), m_log(log) {}
    void setColorMask(bool red, bool green, bool blue, bool alpha) override
    {
        m_log.push_back(red && green && blue && alpha ? "colourMask on" : "colourMask off");
        RecordingDriver::setColorMask(red, green, blue, alpha);
    }

private:
    CallLog& m_log;
};

/// A skinned node: announces itself when it registers and counts its preparations.
class SkinnedDrawNode : public DrawNode, public SkinnedMeshSceneNodeEx
{
public:
    using DrawNode::DrawNode;
    bool onRegisterSceneNode() override
    {
        static_cast<SceneManager*>(getSceneManager())->registerSkinnedMesh(this);
        return DrawNode::onRegisterSceneNode();
    }
    void prepareSkinForRendering() override { ++preparations; }
    int preparations = 0;
};

class SceneManagerTest : public ::testing::Test
{
protected:
    SceneManagerTest()
        : driver(new LightsDriver(driverLog)),
          manager(new SceneManager(driver, new ferrix::io::CFileSystem(), nullptr, nullptr))
    {
        camera = addNode<CameraDouble>(manager->getRootSceneNode(), log);
        camera->setBoxFrustum(100.0f, 0.0f, 1000.0f);
        manager->setActiveCamera(camera);
        solid = add("solid", ferrix::scene::RENDER_PASS_SOLID);
    }
    ~SceneManagerTest() override
    {
        ScriptManager::s_inst.SetCutScene(false);
        manager->drop();
        driver->drop();
    }

    DrawNode* add(const char* name, ferrix::scene::E_SCENE_NODE_RENDER_PASS pass)
    {
        return addNode<DrawNode>(manager->getRootSceneNode(), log, name, pass);
    }
    /// Per frame, whether it registered the whole tree ('R') or redrew the kept lists ('-').
    std::string Rhythm(int frames)
    {
        std::string rhythm;
        for (int i = 0; i < frames; ++i)
        {
            const int before = solid->registrations;
            log.clear();
            manager->drawAll();
            rhythm += solid->registrations != before ? 'R' : '-';
            EXPECT_EQ(std::count(log.begin(), log.end(), "solid"), 1) << "drawn every frame";
        }
        return rhythm;
    }
    /// The log of one frame without the camera.
    DrawLog Frame()
    {
        log.clear();
        driverLog.clear();
        manager->drawAll();
        DrawLog drawn;
        std::copy_if(log.begin(), log.end(), std::back_inserter(drawn),
                     [](const std::string& entry) { return entry != "camera"; });
        return drawn;
    }

    DrawLog log;
    testing_support::RecordingDriver::CallLog driverLog;
    LightsDriver* driver;
    SceneManager* manager;
    CameraDouble* camera = nullptr;
    DrawNode* solid = nullptr;
};

TEST_F(SceneManagerTest, TheWholeTreeRegistersEveryFourthFrameAndTheListsAreRedrawnInBetween)
{
    EXPECT_EQ(Rhythm(9), "R---R---R") << "the first frame registers: the camera was set";
    manager->notifyVisibilityChanged();
    EXPECT_EQ(Rhythm(5), "R---R") << "a visibility change registers on the next frame";
    Rhythm(2);
    manager->ForceRegister();
    EXPECT_EQ(Rhythm(6), "RR---R") << "forced: this frame and the next";
    ScriptManager::s_inst.SetCutScene(true);
    EXPECT_EQ(Rhythm(3), "RRR");
    ScriptManager::s_inst.SetCutScene(false);
    EXPECT_EQ(Rhythm(5), "R---R") << "and the first frame after the cut scene";
}

TEST_F(SceneManagerTest, WithTheClearListsFlagOnlyWhatTheFrameRegisteredIsDrawn)
{
    manager->SetClearLists(true);
    EXPECT_EQ(Frame(), DrawLog{"solid"});
    EXPECT_EQ(Frame(), DrawLog{}) << "nothing registered, nothing kept";
    manager->SetClearLists(false);
    manager->ForceRegister();
    EXPECT_EQ(Frame(), DrawLog{"solid"});
    EXPECT_EQ(Frame(), DrawLog{"solid"});
}

TEST_F(SceneManagerTest, TheLevelsLightsAreTheFramesLightsCutToTheDriversMaximum)
{
    add("self-registered light", ferrix::scene::RENDER_PASS_LIGHT);
    std::vector<ISceneNode*>& levelLights = manager->GetLightSetManager().m_levelLights;
    for (const char* name : {"light0", "light1", "light2"})
    {
        DrawNode* light = add(name, ferrix::scene::RENDER_PASS_LIGHT);
        light->registers = false;
        levelLights.push_back(light);
    }
    add("sky", ferrix::scene::RENDER_PASS_SKY_BOX);
    add("masked", ferrix::scene::RENDER_PASS_SHADOW);
    add("after mask", ferrix::scene::RENDER_PASS_POST_SHADOW);
    DrawNode* glass = add("glass", ferrix::scene::RENDER_PASS_TRANSPARENT);
    glass->material = testing_support::makeDrawMaterial("glass", true);

    const DrawLog registered = Frame();
    ASSERT_EQ(driver->getMaxDynamicLights(), 1u);
    EXPECT_EQ(registered, (DrawLog{"light0", "sky", "solid", "masked", "after mask", "glass"}));
    EXPECT_EQ(std::count(driverLog.begin(), driverLog.end(), "colourMask off"), 1);
    const auto off = std::find(driverLog.begin(), driverLog.end(), "colourMask off");
    EXPECT_NE(std::find(off, driverLog.end(), "colourMask on"), driverLog.end());
    EXPECT_EQ(Frame(), (DrawLog{"light0", "light1", "light2", "sky", "solid", "masked",
                                "after mask", "glass"}))
        << "between registrations every level light is drawn; the driver keeps its maximum";
}

TEST_F(SceneManagerTest, SkinsArePreparedOnTheFramesBetweenRegistrations)
{
    auto* skinned = addNode<SkinnedDrawNode>(manager->getRootSceneNode(), log, "skinned",
                                             ferrix::scene::RENDER_PASS_SOLID);
    std::vector<int> preparations;
    for (int i = 0; i < 6; ++i)
    {
        (void)Frame();
        preparations.push_back(skinned->preparations);
    }
    EXPECT_EQ(preparations, (std::vector<int>{0, 1, 2, 3, 3, 4}));
    skinned->setVisible(false);
    (void)Frame();
    EXPECT_EQ(skinned->preparations, 5) << "hidden, it stays listed up to the next registration";
    manager->ForceRegister();
    for (int i = 0; i < 4; ++i)
    {
        (void)Frame();
    }
    EXPECT_EQ(skinned->preparations, 5) << "the registration forgot it";
}

TEST_F(SceneManagerTest, CustomListsDrawLastWithTheDepthBufferClearedBetweenTenAndNine)
{
    (void)Frame();
    manager->clearRenderLists();
    DrawNode* overlay = add("overlay", ferrix::scene::RENDER_PASS_SOLID);
    DrawNode* underlay = add("underlay", ferrix::scene::RENDER_PASS_SOLID);
    DrawNode* masked = add("masked", ferrix::scene::RENDER_PASS_SHADOW);
    overlay->setRenderingLayer(7);
    std::vector<std::string> seen;
    const auto note = [&](DrawNode& node)
    {
        ferrix::core::s32 layer = 0;
        (void)manager->getCurrentRenderedNode(nullptr, &layer);
        seen.push_back(std::string(node.getName()) + " pass " +
                       std::to_string(manager->getCurrentCustomPass()) + " engine " +
                       std::to_string(manager->getCurrentRenderPass()) + " layer " +
                       std::to_string(layer));
    };
    overlay->onRender = note;
    underlay->onRender = note;
    solid->onRender = note;
    const boost::intrusive_ptr<ferrix::video::CMaterial> none;
    EXPECT_TRUE(
        manager->registerNodeForCustomRendering(overlay, none, nullptr, CUSTOM_RENDER_PASS_9));
    EXPECT_TRUE(manager->registerNodeForCustomRendering(underlay, none, nullptr,
                                                        CUSTOM_RENDER_PASS_10, nullptr, 3));
    EXPECT_TRUE(
        manager->registerNodeForCustomRendering(solid, none, nullptr, CUSTOM_RENDER_PASS_SOLID));
    EXPECT_TRUE(
        manager->registerNodeForCustomRendering(masked, none, nullptr, CUSTOM_RENDER_PASS_5));
    EXPECT_TRUE(
        manager->registerNodeForCustomRendering(camera, none, nullptr, CUSTOM_RENDER_PASS_CAMERA));
    EXPECT_FALSE(
        manager->registerNodeForCustomRendering(camera, none, nullptr, CUSTOM_RENDER_PASS_CAMERA));
    EXPECT_FALSE(manager->registerNodeForCustomRendering(
        solid, none, nullptr, static_cast<E_SCENE_NODE_CUSTOM_RENDER_PASS>(8)));
    EXPECT_FALSE(manager->registerNodeForCustomRendering(
        solid, none, nullptr, static_cast<E_SCENE_NODE_CUSTOM_RENDER_PASS>(11)));

    manager->clearRenderLists();
    EXPECT_TRUE(
        manager->registerNodeForCustomRendering(solid, none, nullptr, CUSTOM_RENDER_PASS_SOLID));
    EXPECT_TRUE(
        manager->registerNodeForCustomRendering(masked, none, nullptr, CUSTOM_RENDER_PASS_5));
    log.clear();
    driverLog.clear();
    manager->renderCustomLists(driver);
    EXPECT_EQ(seen, (std::vector<std::string>{"solid pass 4 engine 4 layer 0",
                                              "underlay pass 10 engine 9 layer 3",
                                              "overlay pass 9 engine 9 layer 7"}))
        << "the custom lists survive clearRenderLists; layer 2147483647 takes the node's own";
    EXPECT_EQ(std::count(driverLog.begin(), driverLog.end(), "clearBuffers 2"), 1);
    EXPECT_EQ(std::find(log.begin(), log.end(), "masked"), log.end())
        << "the colour-masked list is left to the frame path";
    seen.clear();
    manager->renderCustomLists(driver);
    EXPECT_TRUE(seen.empty()) << "drawn lists are emptied";
    (void)Frame();
}

}  // namespace

namespace
{

/// A material named name over a renderer of its own with one pass per technique named.
boost::intrusive_ptr<ferrix::video::CMaterial> TechniqueMaterial(
    const char* name, std::initializer_list<const char*> techniqueNames)
{
    using ferrix::video::CMaterialRenderer;
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques;
    for (const char* technique : techniqueNames)
    {
        techniques.emplace_back();
        techniques.back().Name = technique;
        techniques.back().Passes.resize(1);
    }
    boost::intrusive_ptr<CMaterialRenderer> renderer =
        new CMaterialRenderer("HV_Xray", {}, std::move(techniques));
    return ferrix::video::CMaterial::allocate(renderer, name, 0);
}

/// Whether the material's current technique is the one named name.
bool Uses(const boost::intrusive_ptr<ferrix::video::CMaterial>& material, const char* name)
{
    return material->getTechnique() == material->getRenderer()->getTechniqueID(name);
}

TEST_F(SceneManagerTest, XrayAndShadowTechniquesFollowTheMaskAndTheFog)
{
    const auto xray = TechniqueMaterial(
        "XR_XRAY_body",
        {"main", "XR_draw_xray_alpha", "XR_draw_xray_alpha_fog", "XR_mask_xray_alpha"});
    const auto shadow =
        TechniqueMaterial("SH_SHADOW_blob", {"main", "SH_Draw_Shadow", "SH_Draw_Shadow_Fg"});
    const auto otherXray = TechniqueMaterial("XR_glass", {"main", ""});
    const auto plain = TechniqueMaterial("HV_plain", {"main", "XR_draw_xray_alpha"});

    manager->ChangeCustomXrayTechnique(xray, false, true, false);
    EXPECT_TRUE(Uses(xray, "XR_draw_xray_alpha")) << "no fog yet";
    manager->ChangeCustomShadowProjectionTechnique(shadow, true, false);
    EXPECT_TRUE(Uses(shadow, "SH_Draw_Shadow"));
    manager->EnableFog(10.0f, 50.0f, Point3D<float>(256.0f, 255.9f, -3.0f), nullptr);
    manager->ChangeCustomXrayTechnique(xray, false, true, false);
    EXPECT_TRUE(Uses(xray, "XR_draw_xray_alpha_fog"));
    manager->ChangeCustomXrayTechnique(xray, false, false, false);
    EXPECT_TRUE(Uses(xray, "XR_draw_xray_alpha")) << "fog not allowed";
    manager->ChangeCustomXrayTechnique(xray, true, true, false);
    EXPECT_TRUE(Uses(xray, "XR_mask_xray_alpha")) << "the mask has no fog form";
    manager->ChangeCustomShadowProjectionTechnique(shadow, true, false);
    EXPECT_TRUE(Uses(shadow, "SH_Draw_Shadow_Fg"));
    manager->ChangeCustomXrayTechnique(otherXray, false, true, false);
    EXPECT_TRUE(Uses(otherXray, "")) << "other x-ray materials: the unnamed one";
    manager->ChangeCustomXrayTechnique(plain, false, true, false);
    EXPECT_TRUE(Uses(plain, "main")) << "not an x-ray material";

    EXPECT_FALSE(SceneManager::ChangeTechnique(shadow, "SH_Draw_Shadow_Fg")) << "already current";
    EXPECT_FALSE(SceneManager::ChangeTechnique(shadow, "missing"));
    EXPECT_FALSE(SceneManager::ChangeTechnique(shadow, nullptr));
    EXPECT_TRUE(SceneManager::ChangeTechnique(shadow, "main"));
}

TEST_F(SceneManagerTest, TheFogSetsTheDriversFogParametersOfIndexZero)
{
    ferrix::video::CGlobalMaterialParameterManager* globals =
        driver->getGlobalMaterialParameterManager();
    ASSERT_NE(globals, nullptr);
    const auto startEnd = [&]
    {
        ferrix::core::vector2df value;
        EXPECT_TRUE(globals->getParameter(globals->getId("FogStartEnd0"), 0, value));
        return std::make_pair(value.x, value.y);
    };
    manager->UpdateFog(1.0f, 2.0f, Point3D<float>());
    EXPECT_EQ(startEnd(), std::make_pair(0.0f, 1.0f)) << "fog off: nothing moves";
    manager->EnableFog(10.0f, 50.0f, Point3D<float>(256.0f, 255.9f, -3.0f), nullptr);
    ferrix::video::SColor colour;
    ASSERT_TRUE(globals->getParameter(globals->getId("FogColor0"), 0, colour));
    EXPECT_EQ(colour, ferrix::video::SColor(0, 0, 255, 0));
    EXPECT_EQ(startEnd(), std::make_pair(10.0f, 50.0f));
    manager->UpdateFog(20.0f, 60.0f, Point3D<float>(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(startEnd(), std::make_pair(20.0f, 60.0f));
    ASSERT_TRUE(globals->getParameter(globals->getId("FogColor0"), 0, colour));
    EXPECT_EQ(colour, ferrix::video::SColor(0, 0, 255, 0)) << "the colour stays";
    // Off, the fog starts beyond the far plane of any camera; it stays there until it is on
    // again, with the new distances.
    const auto outOfSight = [&] { return startEnd().first > 1.0e6f; };
    manager->DisableFog(nullptr);
    EXPECT_TRUE(outOfSight());
    const std::pair<float, float> off = startEnd();
    manager->UpdateFog(5.0f, 6.0f, Point3D<float>());
    EXPECT_EQ(startEnd(), off) << "fog off: nothing moves";
    manager->EnableFog(30.0f, 70.0f, Point3D<float>(), nullptr);
    EXPECT_EQ(startEnd(), std::make_pair(30.0f, 70.0f));
    manager->clear();
    EXPECT_FALSE(manager->GetLightSetManager().m_fogEnabled);
    EXPECT_TRUE(outOfSight()) << "a cleared scene has no fog either";
}

}  // namespace

namespace
{

/// A rim-light and diffuse material named name over a renderer named renderer.
boost::intrusive_ptr<ferrix::video::CMaterial> RimMaterial(const char* renderer, const char* name)
{
    return ParameterMaterial(renderer, name,
                             {{"RimLight_Level", ferrix::video::ESPVT_FLOAT},
                              {"RimLight", ferrix::video::ESPVT_SAMPLER2D},
                              {"Diffuse", ferrix::video::ESPVT_SAMPLER2D}});
}

TEST_F(SceneManagerTest, RimLightAndDiffuseTexturesReachOnlyTheGamesMaterials)
{
    ferrix::video::CTextureManager* textures = driver->getTextureManager();
    const auto texture = [&](const char* name) {
        return textures->addTexture({4, 4}, name, ferrix::video::EPF_R8G8B8A8, true);
    };
    const auto rim = texture("data/3d/textures/rim.tga");
    const auto off = texture("data/3d/textures/char_rim_light_off.tga");
    ASSERT_NE(rim, nullptr);
    const auto textureOf = [](const ferrix::video::CMaterial& material, const char* parameter)
    {
        boost::intrusive_ptr<ferrix::video::ITexture> value;
        (void)material.getParameter(material.getRenderer()->getParameterID(parameter, 0), 0, value);
        return value;
    };
    const auto levelOf = [](const ferrix::video::CMaterial& material)
    {
        float value = 0;
        (void)material.getParameter(material.getRenderer()->getParameterID("RimLight_Level", 0), 0,
                                    value);
        return value;
    };

    const auto hero = RimMaterial("HV_Diffuse", "HV_hero");
    manager->SetMaterialRimLightEffects(hero.get(), 0.75f, "rim.tga");
    EXPECT_EQ(levelOf(*hero), 0.75f);
    EXPECT_EQ(textureOf(*hero, "RimLight"), rim);
    manager->SetMaterialRimLightEffects(hero.get(), -1.0f, "");
    EXPECT_EQ(levelOf(*hero), 0.75f) << "-1 and no file leave both";
    EXPECT_EQ(textureOf(*hero, "RimLight"), rim);

    const auto dark = RimMaterial("HV_Xray", "XR_dark");
    ASSERT_TRUE(dark->setParameter(dark->getRenderer()->getParameterID("RimLight", 0), 0, off));
    manager->SetMaterialRimLightEffects(dark.get(), 0.5f, "rim.tga");
    EXPECT_EQ(levelOf(*dark), 0.5f);
    EXPECT_EQ(textureOf(*dark, "RimLight"), off) << "its rim light stays off";

    const auto effect = RimMaterial("HV_ColorEffects", "HV_glow");
    manager->SetMaterialRimLightEffects(effect.get(), 0.5f, "rim.tga");
    EXPECT_EQ(levelOf(*effect), 0.0f) << "not a rim-light renderer";

    ASSERT_TRUE(hero->setParameter(hero->getRenderer()->getParameterID("Diffuse", 0), 0, rim));
    SceneManager::SetMaterialTexture(effect.get(), hero.get());
    EXPECT_EQ(textureOf(*effect, "Diffuse"), rim);
    SceneManager::SetMaterialTexture(effect.get(), dark.get());
    EXPECT_EQ(textureOf(*effect, "Diffuse"), rim) << "a source without a texture changes nothing";
}

}  // namespace

TEST_F(SceneManagerTest, ASubtreeDrawnThroughAnotherCameraIsSeenThroughThatCamera)
{
    // The minimap's pass: a hidden holder of floors drawn alone through a camera outside it.
    DrawNode* holder = add("holder", ferrix::scene::RENDER_PASS_SOLID);
    DrawNode* floor = addNode<DrawNode>(holder, log, "floor", ferrix::scene::RENDER_PASS_SOLID);
    manager->notifyVisibilityChanged();
    log.clear();
    manager->drawAll(holder);
    // Solid nodes without a material draw in the order of their addresses.
    const bool holderFirst = std::less<const ISceneNode*>()(holder, floor);
    EXPECT_EQ(log, holderFirst ? (DrawLog{"camera", "holder", "floor"})
                               : (DrawLog{"camera", "floor", "holder"}))
        << "the camera's view and projection are set before the floors";
}
