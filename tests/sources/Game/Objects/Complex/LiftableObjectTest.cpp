// Liftable objects of the sample bundle's "Idol" row carried by a character and put down on the
// "Plate_Idol" trigger plate, through the physics world.
#include "Game/Objects/Complex/LiftableObject.h"

#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/Triggers/TriggerPlate.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"
#include "Game/Scripts/ScriptManager.h"
#include "support/WorldObjectWorld.h"

#include "ferrix/scene/CEmptySceneNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

class LiftableObjectTest : public WorldObjectWorld
{
protected:
    LiftableObjectTest()
    {
        ScriptManager::s_inst.Flush();
        ScriptManager::s_inst.AddScript("on", false);
        ScriptManager::s_inst.AddScript("off", false);
        m_level.Attach(QuestEvent::QE_PICKED_UP_LIFTABLE, &m_pickUps, 0);
        m_level.Attach(QuestEvent::QE_TRIGGER_PLATE, &m_plateEvents, 0);

        UseModels();
        m_hero = Walker("hero", -1000, 0, true);
        SetLocal(m_hero);
        GiveBody(m_hero);
        m_hand.reset(new ferrix::scene::CEmptySceneNode(-1), false);
        m_hand->setName("projectile_node");
        m_hand->setPosition(ferrix::core::vector3df(0, 40, 0));
        m_hero->GetVisualObject()->GetSceneNode()->addChild(m_hand.get());
        m_other = Walker("other", -1000, 500, true);
        GiveBody(m_other);

        // The row's model is the bundle's rock pile, with its "idle" and "drop" clips.
        m_idol = Build<LiftableObject>("LiftableObject", "idol", {{"data_desc", "Idol"}}, -500);
        m_plate = Init<TriggerPlate>("TriggerPlate", "plate",
                                     {{"data", "Plate_Idol"},
                                      {"script_on", "on"},
                                      {"script_off", "off"},
                                      {"dimensions", "200,200,50"}});
    }
    ~LiftableObjectTest() override
    {
        m_level.Detach(QuestEvent::QE_PICKED_UP_LIFTABLE, &m_pickUps);
        m_level.Detach(QuestEvent::QE_TRIGGER_PLATE, &m_plateEvents);
        ScriptManager::s_inst.Flush();
    }
    /// Gives a character a visual of its own: an empty node in the scene, for its hand.
    void GiveBody(Character* character)
    {
        const boost::intrusive_ptr<ferrix::scene::ISceneNode> node(
            new ferrix::scene::CEmptySceneNode(-1), false);
        m_device->getSceneManager()->getRootSceneNode()->addChild(node.get());
        character->SetVisualObject(std::make_unique<VisualObject>(character, node));
    }
    /// One level frame: the physics step, then the idol and the plate.
    void Frame()
    {
        Steps(1);
        m_idol->Update();
        m_plate->Update();
    }
    std::vector<int> Starts() const
    {
        std::vector<int> scripts;
        for (const ScriptManager::Start& start : ScriptManager::s_inst.GetStarts())
        {
            scripts.push_back(start.script);
        }
        return scripts;
    }

    boost::intrusive_ptr<ferrix::scene::ISceneNode> m_hand;
    Character* m_hero = nullptr;
    Character* m_other = nullptr;
    LiftableObject* m_idol = nullptr;
    TriggerPlate* m_plate = nullptr;
    EventLog<QE_PickedUpLiftable> m_pickUps;
    EventLog<QE_InteractWith> m_plateEvents;
};

TEST_F(LiftableObjectTest, ACarriedIdolFollowsTheHandAndAnswersOnlyItsCarrier)
{
    EXPECT_EQ(m_idol->GetDataId(), 1);
    EXPECT_EQ(m_idol->GetInteractionType(m_other), LiftableObject::INTERACTION_LIFT);
    ASSERT_TRUE(m_idol->GetPhysicalObject()->isPinned());
    EXPECT_EQ(Playing(m_idol), "idle loop");

    ASSERT_TRUE(m_idol->PickUp(m_hero));
    ASSERT_EQ(m_pickUps.m_events.size(), 1u);
    EXPECT_EQ(m_pickUps.m_events[0].m_subject, 1);
    EXPECT_EQ(m_idol->GetInteractionType(m_hero), LiftableObject::INTERACTION_DROP);
    EXPECT_EQ(m_idol->GetInteractionType(m_other), -1);
    EXPECT_FALSE(m_idol->IsInteractive(m_other));
    EXPECT_FALSE(m_idol->PickUp(m_other)) << "already carried";
    EXPECT_FALSE(m_idol->GetPhysicalObject()->isPinned());
    EXPECT_TRUE(m_idol->GetPhysicalObject()->isFilterDisabled());

    m_hero->SetPosition({300, 100, 0}, true);
    m_idol->Update();
    EXPECT_NEAR(m_idol->GetPosition().x, 300, 1e-3);
    EXPECT_NEAR(m_idol->GetPosition().y, 140, 1e-3) << "the hand is 40 above the hero";

    m_idol->Drop();
    EXPECT_EQ(m_idol->GetCarrier(), nullptr);
    EXPECT_NEAR(m_idol->GetPosition().y, 140, 1e-3) << "put down where the hand was";
    EXPECT_FALSE(m_idol->IsInteractive(m_hero)) << "the drop clip plays";
    EXPECT_EQ(Playing(m_idol), "drop");
    Animate(1100);
    EXPECT_TRUE(m_idol->IsInteractive(m_hero));
    m_idol->Update();
    EXPECT_TRUE(m_idol->GetPhysicalObject()->isPinned()) << "pinned again by the next update";
}

TEST_F(LiftableObjectTest, AnIdolPutDownOnItsPlateKeepsItPressed)
{
    Frame();
    ASSERT_FALSE(m_plate->IsPressed());
    ASSERT_TRUE(m_idol->PickUp(m_hero));
    m_hero->SetPosition({0, -40, 0}, true);
    Frame();
    m_idol->Drop();
    Animate(1100);
    // The first frame pins the dropped idol again; the next finds it on the plate.
    Frame();
    for (int frame = 0; frame < 10; ++frame)
    {
        Frame();
        EXPECT_TRUE(m_plate->IsPressed()) << "frame " << frame;
    }
    EXPECT_TRUE(m_idol->GetPhysicalObject()->isPinned());
    EXPECT_EQ(Starts(), (std::vector<int>{0})) << "pressed once, never released";
    EXPECT_EQ(m_plateEvents.m_events.size(), 1u);

    ASSERT_TRUE(m_idol->PickUp(m_hero));
    m_hero->SetPosition({-1000, 0, 0}, true);
    Frame();
    Frame();
    EXPECT_FALSE(m_plate->IsPressed()) << "lifted off again";
    EXPECT_EQ(Starts(), (std::vector<int>{0, 1}));
}

TEST_F(LiftableObjectTest, APickUpNeedsBothModels)
{
    auto* bare = Build<LiftableObject>("LiftableObject", "bare", {{"data_desc", "No_Such_Row"}});
    EXPECT_EQ(bare->GetDataId(), -1);
    EXPECT_FALSE(bare->PickUp(m_hero)) << "no model of its own";
    Character* modelless = Walker("modelless", 2000, 0, true);
    EXPECT_FALSE(m_idol->PickUp(modelless));
    EXPECT_FALSE(m_idol->PickUp(nullptr));
    EXPECT_FALSE(m_idol->IsCarried());
    EXPECT_TRUE(m_pickUps.m_events.empty());
}

}  // namespace
