// Level blocks: the choice of a module's files by weight with the game's seeded random sequence,
// a module of the sample bundle loading its chosen files at its place, and the blocks' boxes and
// bodies.
#include "Game/Objects/Module.h"

#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/ColBox.h"
#include "Game/Objects/Floor.h"
#include "Game/Objects/Zones/RoomZone.h"
#include "Game/ObjectsSub/Physical/CollisionRules.h"
#include "Utils/StreamBuffer.h"
#include "support/SampleBundle.h"
#include "support/ZoneWorld.h"

#include "ferrix/scene/CEmptySceneNode.h"

#include <box2d/b2_fixture.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace
{

/// Seeds the game's random sequence so that its next draw gives roll (0 to 99).
void SeedForRoll(int roll)
{
    for (std::uint32_t seed = 0;; ++seed)
    {
        Random::s_seed = seed;
        if (Random::Draw(false) % 100 == static_cast<std::uint32_t>(roll))
        {
            Random::s_seed = seed;
            return;
        }
    }
}

class ModuleTest : public ZoneWorld
{
protected:
    ModuleTest()
    {
        Module::s_generatedRoomZones = 0;
        m_level.m_fileOpener = &OpenBundleFile;
    }
    Module* MakeModule(const char* name, const char* altMgp, const char* altMvp,
                       const char* altProb)
    {
        auto* module = Make<Module>("Module", name);
        module->SetProperty("mgp", "base.mgx");
        module->SetProperty("mvp", "base_props.mgx");
        module->SetProperty("alt_mgp", altMgp);
        module->SetProperty("alt_mvp", altMvp);
        module->SetProperty("alt_prob", altProb);
        return module;
    }
    /// A visual around an engine node with box and, when colbox, a "_colbox_" child.
    static void GiveModel(GameObject* owner, const ferrix::core::aabbox3df& box, bool colbox)
    {
        boost::intrusive_ptr<ferrix::scene::CEmptySceneNode> model(
            new ferrix::scene::CEmptySceneNode(-1), false);
        model->setBoundingBox(box);
        if (colbox)
        {
            boost::intrusive_ptr<ferrix::scene::CEmptySceneNode> child(
                new ferrix::scene::CEmptySceneNode(-1), false);
            child->setName("wall_colbox_01");
            model->addChild(child.get());
        }
        owner->SetVisualObject(std::make_unique<VisualObject>(owner, model));
    }
};

TEST_F(ModuleTest, TheRollPicksThePairWhoseRunningWeightFirstExceedsIt)
{
    struct Case
    {
        const char* altMgp;
        const char* altMvp;
        const char* altProb;
        int roll;
        const char* mgp;
        const char* mvp;
    };
    const Case cases[] = {
        {"a.mgx,b.mgx", "a_p.mgx,b_p.mgx", "", 0, "a.mgx", "a_p.mgx"},
        {"a.mgx,b.mgx", "a_p.mgx,b_p.mgx", "", 32, "a.mgx", "a_p.mgx"},
        {"a.mgx,b.mgx", "a_p.mgx,b_p.mgx", "", 33, "b.mgx", "b_p.mgx"},
        {"a.mgx,b.mgx", "a_p.mgx,b_p.mgx", "", 66, "base.mgx", "base_props.mgx"},
        {"a.mgx,b.mgx", "a_p.mgx,b_p.mgx", "", 99, "base.mgx", "base_props.mgx"},
        {"a.mgx,b.mgx", "a_p.mgx,b_p.mgx", "30,30", 29, "a.mgx", "a_p.mgx"},
        {"a.mgx,b.mgx", "a_p.mgx,b_p.mgx", "30,30", 30, "b.mgx", "b_p.mgx"},
        {"a.mgx,b.mgx", "a_p.mgx,b_p.mgx", "30,30", 60, "base.mgx", "base_props.mgx"},
        {"a.mgx,b.mgx", "a_p.mgx", "", 0, "base.mgx", "base_props.mgx"},
        {"a.mgx,b.mgx", "a_p.mgx,b_p.mgx", " 20 , 30 ", 20, "b.mgx", "b_p.mgx"},
        {"a.mgx,b.mgx", "a_p.mgx,b_p.mgx", "60,60", 99, "b.mgx", "b_p.mgx"},
        // Hostile weights: the list is refused (logged) and the main pair kept.
        {"a.mgx,b.mgx", "a_p.mgx,b_p.mgx", "2147483647,1", 0, "base.mgx", "base_props.mgx"},
        {"a.mgx,b.mgx", "a_p.mgx,b_p.mgx", "-5,50", 0, "base.mgx", "base_props.mgx"},
        {"a.mgx,b.mgx", "a_p.mgx,b_p.mgx", "101,0", 0, "base.mgx", "base_props.mgx"},
        {"a.mgx,b.mgx", "a_p.mgx,b_p.mgx", "30", 0, "base.mgx", "base_props.mgx"},
        {"a.mgx,b.mgx", "a_p.mgx,b_p.mgx", "30,30,30", 0, "base.mgx", "base_props.mgx"},
        {"a.mgx,b.mgx", "a_p.mgx,b_p.mgx", "30,x", 0, "base.mgx", "base_props.mgx"},
        {"a.mgx,b.mgx", "a_p.mgx,b_p.mgx", "30,,", 0, "base.mgx", "base_props.mgx"},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        Module* module =
            MakeModule(("m" + std::to_string(index++)).c_str(), c.altMgp, c.altMvp, c.altProb);
        SeedForRoll(c.roll);
        std::string mgp;
        std::string mvp;
        module->_ChooseXmls(mgp, mvp);
        EXPECT_EQ(mgp, c.mgp) << c.altProb << " roll " << c.roll;
        EXPECT_EQ(mvp, c.mvp) << c.altProb << " roll " << c.roll;
    }

    Module* lone = MakeModule("lone", "a.mgx", "", "");
    Random::s_seed = 77;
    std::string mgp;
    std::string mvp;
    lone->_ChooseXmls(mgp, mvp);
    EXPECT_EQ(mgp, "base.mgx") << "alternatives need both lists";
    EXPECT_EQ(Random::s_seed, 77u) << "and then nothing is drawn";
}

TEST_F(ModuleTest, OverManyLevelsTheChoicesFollowTheWeights)
{
    Module* module = MakeModule("m", "a.mgx,b.mgx", "a_p.mgx,b_p.mgx", "15,25");
    Random::s_seed = 12345;
    std::map<std::string, int> chosen;
    constexpr int LEVELS = 2000;
    for (int i = 0; i < LEVELS; ++i)
    {
        std::string mgp;
        std::string mvp;
        module->_ChooseXmls(mgp, mvp);
        ++chosen[mgp];
    }
    EXPECT_NEAR(chosen["a.mgx"], LEVELS * 15 / 100, LEVELS / 40);
    EXPECT_NEAR(chosen["b.mgx"], LEVELS * 25 / 100, LEVELS / 40);
    EXPECT_NEAR(chosen["base.mgx"], LEVELS * 60 / 100, LEVELS / 40);
}

TEST_F(ModuleTest, TheSampleModuleLoadsItsChosenFilesAtItsPlace)
{
    struct Case
    {
        int roll;
        const char* present;
        const char* absent;
        Point3D<float> presentAt;
    };
    for (const Case& c : {Case{39, "Quest_Gate", "Wall_Gate", {1000, 2100, 0}},
                          Case{40, "Wall_Gate", "Quest_Gate", {1000, 2300, 0}}})
    {
        m_manager.Flush();
        while (!m_level.LoadFile("data/scene/cragfall_outskirts.xml", "Level"))
        {
        }
        auto* module = static_cast<Module*>(
            static_cast<ObjectBase*>(m_manager.GetObjectByName("Module_Gate", -1, false)));
        ASSERT_NE(module, nullptr);
        SeedForRoll(c.roll);
        module->LoadModule();
        EXPECT_EQ(m_level.m_placementOffset, Point3D<float>());
        EXPECT_EQ(m_level.GetObjectModuleId(), -1);
        GameObject* present = m_manager.GetObjectByName(c.present, -1, false);
        ASSERT_NE(present, nullptr) << "roll " << c.roll;
        EXPECT_EQ(present->GetPosition(), c.presentAt);
        EXPECT_EQ(present->GetModuleIndex(), module->GetModuleId());
        EXPECT_EQ(m_manager.GetObjectByName(c.absent, -1, false).GetObject(false), nullptr);
        EXPECT_EQ(m_manager.GetObjectByName("Player", -1, false).GetObject(false), nullptr)
            << "the player's element is skipped";
    }
}

TEST_F(ModuleTest, MissingOrForeignLevelFilesEndAtOnce)
{
    EXPECT_EQ(m_level.LoadFile("data/scene/modules/none.mgx", "Module"), Level::LOAD_FILE_FAILED);
    EXPECT_EQ(m_level.LoadFile("data/scene/cragfall_outskirts.xml", "Module"),
              Level::LOAD_FILE_FAILED);
    EXPECT_EQ(m_manager.GetObjectCount(), 0);
}

TEST_F(ModuleTest, ModulesCountTheirIdsAndNameTheRoomsTheyGenerate)
{
    Module* first = Make<Module>("Module", "first");
    Module* second = Make<Module>("Module", "second");
    EXPECT_EQ(second->GetModuleId(), first->GetModuleId() + 1);
    first->SetProperty("position", "1000,0,0");
    GiveModel(first, {-100, -50, 0, 100, 50, 30}, true);
    GiveModel(second, {-10, -10, 0, 10, 10, 10}, false);
    Module* bare = Make<Module>("Module", "bare");
    InitLevel();
    ASSERT_NE(first->GetRoomZone(), nullptr);
    EXPECT_EQ(first->GetRoomZone()->GetName(), "generated_roomzone_0000");
    ASSERT_NE(second->GetRoomZone(), nullptr);
    EXPECT_EQ(second->GetRoomZone()->GetName(), "generated_roomzone_0001");
    EXPECT_EQ(bare->GetRoomZone(), nullptr) << "no visual, no room";
    EXPECT_EQ(first->GetRoomZone()->GetModule(), first);
    // Each room lies around its module's model where the module stands.
    EXPECT_EQ(first->GetRoomZone()->GetAbsoluteAABB(),
              ferrix::core::aabbox3d<float>(900, -50, 0, 1100, 50, 30));
    EXPECT_EQ(second->GetRoomZone()->GetAbsoluteAABB(),
              ferrix::core::aabbox3d<float>(-10, -10, 0, 10, 10, 10));

    ASSERT_NE(first->GetPhysicalObject(), nullptr) << "the model has a collision box";
    EXPECT_EQ(first->GetPhysicalObject()->getShape()->GetFilterData().categoryBits,
              CollisionRules::CAT_DECOR);
    EXPECT_EQ(second->GetPhysicalObject(), nullptr);

    // The visited flag travels with the module's save and reaches its room.
    first->SetVisited(true);
    StreamBuffer saved;
    first->Serialize(&saved);
    first->SetVisited(false);
    saved.seek(0);
    first->Deserialize(&saved);
    EXPECT_TRUE(first->GetRoomZone()->HasBeenVisited());

    RoomZone* room = first->GetRoomZone();
    room->Delete();
    room->SetDeletionCountdown(0);
    m_manager.MarkForDeletion(room);
    Updates(1);
    EXPECT_EQ(first->GetRoomZone(), nullptr);
}

TEST_F(ModuleTest, CollisionBoxesAndFloorsTakeTheirBoxes)
{
    auto* wall = Init<ColBox>("ColBox", "wall", {{"dimensions", "100,50,20"}, {"scale", "2,2,1"}});
    EXPECT_EQ(wall->GetRelativeAABB(), ferrix::core::aabbox3d<float>(-100, -50, -10, 100, 50, 10));
    ASSERT_NE(wall->GetPhysicalObject(), nullptr);
    EXPECT_EQ(wall->GetPhysicalObject()->getShape()->GetFilterData().categoryBits,
              CollisionRules::CAT_COLMAP);

    auto* floor = Make<Floor>("Floor", "floor");
    GiveModel(floor, {-300, -300, 0, 300, 300, 5}, false);
    floor->InitPost();
    EXPECT_FALSE(floor->IsVisible());
    EXPECT_EQ(floor->GetRelativeAABB(), ferrix::core::aabbox3d<float>(-300, -300, 0, 300, 300, 5));
    EXPECT_FALSE(floor->GetVisualObject()->GetSceneNode()->isVisible());
}

}  // namespace
