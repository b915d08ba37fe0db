// Slot chests: the slots text, the cycle over the frame time, and the slot that decides the loot.
#include "Game/Objects/Containers/SlotContainer.h"

#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Items/ItemObject.h"
#include "Utils/Random.h"
#include "support/GlowScene.h"
#include "support/ItemDrops.h"
#include "support/WorldObjectWorld.h"

#include "ferrix/video/CMaterialRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class SlotContainerTest : public WorldObjectWorld
{
protected:
    SlotContainerTest() { Singleton<Application>::s_inst.m_dt = 500; }
    ~SlotContainerTest() override { Singleton<Application>::s_inst.m_dt = 0; }
};

TEST_F(SlotContainerTest, TheSlotsTextGivesOnePairPerSlot)
{
    const struct
    {
        const char* text;
        std::vector<int> powers;
    } cases[] = {
        {"3,4000;5,1500;7,500", {3, 5, 7}},
        {"2,1000", {2}},
        {"3,4000;", {3}},
        {"3,4000 ; ", {3}},
        {" 1 , 200 ; 4,300", {1, 4}},
        {"3,4000;x,1", {3}},
        {"3", {}},
        {"", {}},
    };
    for (const auto& c : cases)
    {
        std::vector<int> powers;
        for (const SlotContainer::SlotInfo& slot : SlotContainer::ParseSlots(c.text, "chest"))
        {
            powers.push_back(slot.numPowers);
        }
        EXPECT_EQ(powers, c.powers) << '"' << c.text << '"';
    }
    const SlotContainer::SlotInfo none = SlotContainer::ParseSlots("0,10", "chest").front();
    EXPECT_EQ(none.durationMs, 10);
    EXPECT_FLOAT_EQ(none.red + none.green + none.blue, 3.0f) << "no powers glow white";
}

TEST_F(SlotContainerTest, TheSlotCurrentWhenOpenedDecidesTheLoot)
{
    auto* chest = Build<SlotContainer>("SlotContainer", "slots",
                                       {{"data_desc", "Chest_Common"}, {"slots", "3,1000;5,500"}});
    EXPECT_EQ(chest->GetCurrentSlot(), 0) << "the update of InitFinal makes the first current";
    EXPECT_EQ(chest->GetLootFixedNumPowers(), 3);
    // 500 ms frames: slot 0 lasts two frames, slot 1 one.
    std::vector<int> current;
    for (int frame = 0; frame < 5; ++frame)
    {
        chest->Update();
        current.push_back(chest->GetCurrentSlot());
    }
    EXPECT_EQ(current, (std::vector<int>{0, 1, 0, 0, 1}));
    ASSERT_EQ(chest->GetLootFixedNumPowers(), 5);
    const testing_support::ScopedDropPool pool;
    Character* hero = Walker("hero", 0, 3000, true);
    Random::s_seed = 3;
    chest->Interact(hero);
    chest->Update();
    EXPECT_EQ(chest->GetCurrentSlot(), 1) << "an open chest stops cycling";
    const std::vector<ItemObject*> drops = testing_support::ScopedDropPool::Active();
    ASSERT_FALSE(drops.empty());
    for (ItemObject* drop : drops)
    {
        // Five powers asked for; the chest's power list holds three.
        EXPECT_EQ(drop->GetItem(0)->GetNumPowers(), 3) << "the slot's number of powers";
    }
}

TEST_F(SlotContainerTest, TheModelsGlowMaterialTakesTheColourOfEachNewSlot)
{
    const GlowScene scene;
    ASSERT_NE(scene.Root(), nullptr);
    auto* chest = Make<SlotContainer>("SlotContainer", "glowing");
    chest->SetProperty("data_desc", "Chest_Common");
    chest->SetProperty("slots", "3,500;5,1000");
    chest->SetVisualObject(std::make_unique<VisualObject>(
        chest, boost::intrusive_ptr<ferrix::scene::ISceneNode>(scene.Root())));
    chest->InitPost();
    ASSERT_EQ(chest->GetGlowMaterial(), scene.Glow());
    const ferrix::core::u16 colourId =
        scene.Glow()->getRenderer()->getParameterID("Object_Color", 0);
    const auto colour = [&]
    {
        ferrix::core::vector3df value(-1, -1, -1);
        EXPECT_TRUE(scene.Glow()->getParameter(colourId, 0, value));
        return value;
    };
    const auto slotColour = [&](int slot)
    {
        const SlotContainer::SlotInfo& info = chest->GetSlots()[static_cast<std::size_t>(slot)];
        return ferrix::core::vector3df(info.red, info.green, info.blue);
    };
    ASSERT_NE(slotColour(0), slotColour(1)) << "the sample's powers glow differently";
    chest->InitFinal();
    EXPECT_EQ(colour(), slotColour(0));
    chest->Update();
    EXPECT_EQ(colour(), slotColour(1));
    float saturation = 0;
    EXPECT_TRUE(scene.Glow()->getParameter(
        scene.Glow()->getRenderer()->getParameterID("Object_Saturation", 0), 0, saturation));
    EXPECT_FLOAT_EQ(saturation, 0.1f);
}

}  // namespace
