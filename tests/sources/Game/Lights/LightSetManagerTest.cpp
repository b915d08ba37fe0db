// The light sets bound to real engine materials through their light parameters, the slots'
// change marks, the active lights beside the nearest static light (moved by every frame the
// game's scene draws), and the refusals.
#include "Game/Lights/LightSetManager.h"

#include "Core/ObjectManager/ObjectManager.h"
#include "Core/Verizude/SceneManager.h"
#include "Game/Objects/GameObject.h"
#include "support/CapturingLogger.h"
#include "support/ObjectWorld.h"
#include "support/video/RecordingDriver.h"

#include "ferrix/io/CFileSystem.h"
#include "ferrix/scene/CLightSceneNode.h"
#include "ferrix/video/CLight.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using ferrix::video::CLight;
using ferrix::video::CMaterial;
using ferrix::video::CMaterialRenderer;
using ferrix::video::SShaderParameterDef;
using LightPtr = boost::intrusive_ptr<CLight>;

/// A material whose renderer has a light parameter for each name, in that order.
boost::intrusive_ptr<CMaterial> MaterialWith(const std::vector<const char*>& names)
{
    CMaterialRenderer::Array<SShaderParameterDef> parameters;
    for (const char* name : names)
    {
        SShaderParameterDef def;
        def.Name = name;
        def.Type = ferrix::video::ESPT_LIGHT;
        def.ValueType = ferrix::video::ESPVT_LIGHT;
        parameters.push_back(def);
    }
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques(1);
    techniques[0].Passes.resize(1);
    return CMaterial::allocate(
        new CMaterialRenderer("lit by sets", std::move(parameters), std::move(techniques)), "m", 0);
}

/// The light parameter called name of material; null when unset or missing.
LightPtr Bound(const boost::intrusive_ptr<CMaterial>& material, const char* name)
{
    LightPtr light;
    (void)material->getParameter(material->getRenderer()->getParameterID(name, 0), 0, light);
    return light;
}

TEST(LightSetManagerTest, SetNamesSelectTheirSetAndAnythingElseThePlayersSet)
{
    const struct
    {
        const char* name;
        int set;
    } cases[] = {{"PlayerLight", 0},
                 {"SceneLight", 1},
                 {"CameraLight", 2},
                 {"MonsterLight", 3},
                 {"monsterlight", 0},
                 {"Torch", 0},
                 {"", 0},
                 {nullptr, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(LightSetManager::GetLightSetIdFromName(c.name), c.set)
            << (c.name != nullptr ? c.name : "(null)");
    }
}

TEST(LightSetManagerTest, AppliedSetsBindFilledSlotsInOrderAndClearTheSlotsLeftOut)
{
    const LightPtr lamps[4] = {CLight::allocate(), CLight::allocate(), CLight::allocate(),
                               CLight::allocate()};
    const LightPtr stale = CLight::allocate();
    const std::vector<const char*> all = {"light0", "light1", "light2", "light3"};
    const struct
    {
        const char* what;
        std::vector<const char*> parameters;
        std::vector<int> filled;  // slots of set 1 holding lamps[slot]
        std::vector<bool> filter;
        std::vector<int> expected;  // per parameter of `all`: lamp index, -1 cleared, -2 stale
    } cases[] = {
        {"slots 0 and 2 filled", all, {0, 2}, {true, true, true, true, true}, {0, 2, -2, -2}},
        {"all slots off", all, {0, 1, 2, 3}, {false, false, false, false, false}, {-1, -1, -1, -1}},
        {"slot 1 off: the set's lights first, then the cleared one",
         all,
         {0, 1, 2},
         {true, false, true, true, true},
         {0, 2, -1, -2}},
        {"a material with light0 and light2 only",
         {"light0", "light2"},
         {0, 1},
         {true, true, true, true, true},
         {0, -2, -2, -2}},
        {"slot 4 is never bound", all, {4}, {true, true, true, true, true}, {-2, -2, -2, -2}},
        {"a short filter leaves the rest off", all, {0, 1}, {true}, {0, -1, -1, -1}},
    };
    for (const auto& c : cases)
    {
        LightSetManager sets;
        for (int slot : c.filled)
        {
            ASSERT_TRUE(sets.SetLight(1, slot, slot < 4 ? lamps[slot] : CLight::allocate()));
        }
        const boost::intrusive_ptr<CMaterial> material = MaterialWith(c.parameters);
        for (const char* name : c.parameters)
        {
            ASSERT_TRUE(
                material->setParameter(material->getRenderer()->getParameterID(name, 0), 0, stale));
        }
        EXPECT_TRUE(sets.ApplySettings(1, material, c.filter)) << c.what;
        for (std::size_t p = 0; p < all.size(); ++p)
        {
            const bool present = material->getRenderer()->getParameterID(all[p], 0) != 0xFFFF;
            if (!present)
            {
                continue;
            }
            const int want = c.expected[p];
            const LightPtr expected = want >= 0 ? lamps[want] : want == -2 ? stale : nullptr;
            EXPECT_EQ(Bound(material, all[p]), expected) << c.what << ": " << all[p];
        }
    }
}

TEST(LightSetManagerTest, FiltersStartWithFiveEqualSlots)
{
    LightSetManager::LightFilter filter = {false, false};
    LightSetManager::InitLightFilter(filter, true);
    EXPECT_EQ(filter, LightSetManager::LightFilter(5, true));
    LightSetManager::InitLightFilter(filter, false);
    EXPECT_EQ(filter, LightSetManager::LightFilter(5, false));
}

TEST(LightSetManagerTest, OnlyADifferentLightMarksASlotChangedAndBadSlotsAreRefused)
{
    LightSetManager sets;
    const LightPtr lamp = CLight::allocate();
    EXPECT_FALSE(sets.IsChanged(2, 3));
    ASSERT_TRUE(sets.SetLight(2, 3, nullptr));
    EXPECT_FALSE(sets.IsChanged(2, 3)) << "empty into an empty slot";
    ASSERT_TRUE(sets.SetLight(2, 3, lamp));
    EXPECT_TRUE(sets.IsChanged(2, 3));
    EXPECT_EQ(sets.GetLight(2, 3), lamp.get());
    EXPECT_EQ(sets.GetLight(2, 2), nullptr);

    testing_support::CapturingLogger log;
    for (const auto& [set, slot] :
         {std::pair{-1, 0}, std::pair{4, 0}, std::pair{0, -1}, std::pair{0, 5}})
    {
        EXPECT_FALSE(sets.SetLight(set, slot, lamp)) << set << "/" << slot;
        EXPECT_EQ(sets.GetLight(set, slot), nullptr);
    }
    EXPECT_FALSE(
        sets.ApplySettings(4, MaterialWith({"light0"}), LightSetManager::LightFilter(5, true)));
    EXPECT_FALSE(sets.ApplySettings(0, nullptr, LightSetManager::LightFilter(5, true)));
    EXPECT_EQ(log.lines.size(), 6u) << log.text();
}

class LightSetManagerWorldTest : public ObjectWorld
{
protected:
    static boost::intrusive_ptr<ferrix::scene::CLightSceneNode> Node(float x, float y, float z)
    {
        auto node = ferrix::adopt(new ferrix::scene::CLightSceneNode(true));
        node->setPosition({x, y, z});
        node->updateAbsolutePosition(false);
        return node;
    }
};

TEST_F(LightSetManagerWorldTest, ActiveLightsSitBesideTheStaticLightNearestTheirObject)
{
    LightSetManager sets;
    auto* hero = Make<GameObject>("Decor", "hero");
    hero->SetPosition(Point3D<float>(90, 0, 0), true);
    const auto follower = Node(0, 0, 0);
    ASSERT_TRUE(sets.AddActiveLight(hero->GetHandle(), follower.get()));

    sets.Update();
    EXPECT_EQ(follower->getPosition(), ferrix::core::vector3df(0, 0, 0))
        << "no static light: nothing moves";

    const auto near = Node(100, 0, 0);
    const auto far = Node(-100, 0, 0);
    ASSERT_TRUE(sets.AddStaticLight(far.get()));
    ASSERT_TRUE(sets.AddStaticLight(near.get()));
    sets.Update();
    EXPECT_EQ(follower->getPosition(), ferrix::core::vector3df(120, 20, 20));

    hero->SetPosition(Point3D<float>(-60, 0, 0), true);
    sets.Update();
    EXPECT_EQ(follower->getPosition(), ferrix::core::vector3df(-80, 20, 20));

    m_manager.Remove(hero->GetHandle());
    follower->setPosition({1, 2, 3});
    sets.Update();
    EXPECT_EQ(follower->getPosition(), ferrix::core::vector3df(1, 2, 3))
        << "the light of a removed object stays";
}

TEST_F(LightSetManagerWorldTest, EachFrameOfTheGamesSceneMovesTheActiveLights)
{
    testing_support::RecordingDriver::CallLog calls;
    auto* driver = new testing_support::RecordingDriver(calls, nullptr);
    auto* scene = new SceneManager(driver, new ferrix::io::CFileSystem(), nullptr, nullptr);
    LightSetManager& sets = scene->GetLightSetManager();
    auto* hero = Make<GameObject>("Decor", "hero");
    hero->SetPosition(Point3D<float>(90, 0, 0), true);
    const auto follower = Node(0, 0, 0);
    const auto lamp = Node(100, 0, 0);
    ASSERT_TRUE(sets.AddActiveLight(hero->GetHandle(), follower.get()));
    ASSERT_TRUE(sets.AddStaticLight(lamp.get()));

    scene->drawAll();
    EXPECT_EQ(follower->getPosition(), ferrix::core::vector3df(120, 20, 20));
    lamp->setPosition({-100, 0, 0});
    lamp->updateAbsolutePosition(false);
    scene->drawAll();
    EXPECT_EQ(follower->getPosition(), ferrix::core::vector3df(-80, 20, 20));
    scene->drop();
    driver->drop();
}

TEST_F(LightSetManagerWorldTest, AFifthActiveLightAndANullNodeAreRefused)
{
    LightSetManager sets;
    auto* hero = Make<GameObject>("Decor", "hero");
    std::vector<boost::intrusive_ptr<ferrix::scene::CLightSceneNode>> nodes;
    for (int i = 0; i < 4; ++i)
    {
        nodes.push_back(Node(0, 0, 0));
        ASSERT_TRUE(sets.AddActiveLight(hero->GetHandle(), nodes.back().get())) << i;
    }
    testing_support::CapturingLogger log;
    nodes.push_back(Node(0, 0, 0));
    EXPECT_FALSE(sets.AddActiveLight(hero->GetHandle(), nodes.back().get()));
    EXPECT_EQ(sets.GetActiveLightCount(), 4);
    EXPECT_NE(log.text().find("beyond the fourth"), std::string::npos) << log.text();

    LightSetManager fresh;
    EXPECT_FALSE(fresh.AddActiveLight(hero->GetHandle(), nullptr));
    EXPECT_FALSE(fresh.AddStaticLight(nullptr));
    EXPECT_EQ(fresh.GetActiveLightCount(), 0);
    EXPECT_FALSE(fresh.HasStaticLight());
}

}  // namespace
