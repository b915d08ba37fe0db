// Trigger plates of every type of the sample bundle's rows, pressed and released by objects the
// physics world reports on the plate's sensor.
#include "Game/Objects/Triggers/TriggerPlate.h"

#include "Game/Objects/Complex/LiftableObject.h"
#include "Game/ObjectsSub/Physical/CollisionRules.h"
#include "Game/Quests/QuestEvents.h"
#include "Game/Scripts/ScriptManager.h"
#include "support/BundleModels.h"
#include "support/SampleBundle.h"
#include "support/ZoneWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

class TriggerPlateTest : public ZoneWorld
{
protected:
    TriggerPlateTest()
    {
        ScriptManager::s_inst.Flush();
        ScriptManager::s_inst.AddScript("on", false);
        ScriptManager::s_inst.AddScript("off", false);
        Singleton<Application>::s_inst.m_dt = 100;
        m_level.Attach(QuestEvent::QE_TRIGGER_PLATE, &m_quests, 0);

        m_things["hero"] = Walker("hero", 0, 5000, true);
        SetLocal(static_cast<Character*>(m_things["hero"]));
        m_things["friend"] = Walker("friend", 100, 5000, true);
        m_things["wolf"] = Walker("wolf", 200, 5000, false);
        for (const char* crate : {"crateA", "crateB"})
        {
            m_things[crate] = Place(crate, 300, 5000, 60, 60);
        }
        for (const char* name : {"crateA", "crateB"})
        {
            Attach(m_things[name], CollisionRules::LIFTABLE)->unpin();
        }
        // Lying liftables are pinned: the plate meets them all the same.
        const std::pair<const char*, const char*> liftables[] = {{"idol", "Idol"},
                                                                 {"stone", "Rock_Pile"}};
        for (const auto& [name, row] : liftables)
        {
            auto* liftable = Make<LiftableObject>("LiftableObject", name);
            liftable->SetRelativeAABB(ferrix::core::aabbox3d<float>(-30, -30, 0, 30, 30, 100),
                                      false);
            liftable->SetProperty("data_desc", row);
            liftable->InitPost();
            liftable->InitFinal();
            m_things[name] = liftable;
        }
    }
    ~TriggerPlateTest() override
    {
        m_level.Detach(QuestEvent::QE_TRIGGER_PLATE, &m_quests);
        ScriptManager::s_inst.Flush();
        Singleton<Application>::s_inst.m_dt = 0;
    }
    TriggerPlate* AddPlate(const char* row, const char* count, const char* delayMs = "0")
    {
        return Init<TriggerPlate>("TriggerPlate", row,
                                  {{"data", row},
                                   {"number_of_objects", count},
                                   {"triggerdelay", delayMs},
                                   {"script_on", "on"},
                                   {"script_off", "off"}});
    }
    /// Puts exactly the named things on the plate (the others far away), then one frame.
    void OnPlate(TriggerPlate* plate, const std::vector<std::string>& names)
    {
        float x = 0;
        for (auto& [name, thing] : m_things)
        {
            thing->SetPosition({x, 5000, 0}, true);
            x += 200;
        }
        for (const std::string& name : names)
        {
            m_things[name]->SetPosition(plate->GetPosition(), true);
        }
        Steps(1);
        plate->Update();
    }
    std::vector<std::string> Starts() const
    {
        std::vector<std::string> names;
        for (const ScriptManager::Start& start : ScriptManager::s_inst.GetStarts())
        {
            names.emplace_back(start.script == 0 ? "on" : "off");
        }
        return names;
    }

    std::map<std::string, GameObject*> m_things;
    EventLog<QE_InteractWith> m_quests;
};

TEST_F(TriggerPlateTest, EveryTriggerTypeCountsItsOwnContacts)
{
    m_players.AddPlayer(static_cast<Character*>(m_things["friend"]));
    struct Case
    {
        const char* row;
        const char* count;
        std::vector<std::string> on;
        bool pressed;
    };
    const Case cases[] = {
        {"Crypt_Plate", "2", {"crateA"}, false},
        {"Crypt_Plate", "2", {"crateA", "crateB"}, true},
        {"Crypt_Plate", "2", {"hero", "wolf"}, true},
        {"Plate_Player", "5", {"crateA", "crateB", "wolf"}, false},
        {"Plate_Player", "5", {"friend"}, true},
        {"Plate_AllPlayers", "1", {"hero", "crateA"}, false},
        {"Plate_AllPlayers", "1", {"hero", "friend"}, true},
        {"Plate_Crates", "1", {"hero", "wolf"}, false},
        {"Plate_Crates", "1", {"idol"}, true},
        {"Plate_Idol", "1", {"stone", "crateA"}, false},
        {"Plate_Idol", "1", {"idol"}, true},
        {"No_Such_Plate", "1", {"hero", "crateA", "idol"}, false},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        TriggerPlate* plate = AddPlate(c.row, c.count);
        plate->SetPosition({index++ * 1000.0f, 0, 0}, true);
        plate->GetPhysicalObject()->setPosition(plate->GetPosition().x, 0);
        OnPlate(plate, c.on);
        std::string on;
        for (const std::string& name : c.on)
        {
            on += name + " ";
        }
        EXPECT_EQ(plate->IsPressed(), c.pressed) << c.row << " with " << on;
        OnPlate(plate, {});
    }
    EXPECT_EQ(m_quests.m_events.size(), 6u) << "one quest event per press";
}

TEST_F(TriggerPlateTest, AReleaseWaitsForTheDelayWhileUnderPressed)
{
    TriggerPlate* plate = AddPlate("Crypt_Plate", "1", "1000");
    OnPlate(plate, {"crateA"});
    ASSERT_TRUE(plate->IsPressed());
    ASSERT_EQ(m_quests.m_events.size(), 1u);
    EXPECT_EQ(m_quests.m_events[0].getEventID(), QuestEvent::QE_TRIGGER_PLATE);
    EXPECT_EQ(m_quests.m_events[0].m_moduleId, plate->GetId());
    EXPECT_EQ(m_quests.m_events[0].m_subject, 0) << "the plate's row";
    for (int i = 0; i < 4; ++i)
    {
        OnPlate(plate, {});
    }
    OnPlate(plate, {"crateA"});
    EXPECT_TRUE(plate->IsPressed()) << "400 ms off is no release";
    for (int i = 0; i < 10; ++i)
    {
        OnPlate(plate, {});
    }
    EXPECT_FALSE(plate->IsPressed());
    EXPECT_EQ(Starts(), (std::vector<std::string>{"on", "off"}));
    EXPECT_EQ(m_quests.m_events.size(), 1u);
}

TEST_F(TriggerPlateTest, ALatchStaysDownAndScriptsSwitchPlatesOnAndOff)
{
    TriggerPlate* latch = AddPlate("Plate_Latch", "1");
    OnPlate(latch, {"crateA"});
    OnPlate(latch, {});
    OnPlate(latch, {});
    EXPECT_TRUE(latch->IsPressed()) << "behaviour 5 stays down";

    TriggerPlate* dormant = AddPlate("Plate_Dormant", "1");
    dormant->SetPosition({3000, 0, 0}, true);
    dormant->GetPhysicalObject()->setPosition(3000, 0);
    OnPlate(dormant, {"crateA"});
    EXPECT_FALSE(dormant->IsPressed()) << "inactive from its row";
    dormant->SetActive(true);
    OnPlate(dormant, {"crateA"});
    EXPECT_TRUE(dormant->IsPressed());
    dormant->SetActive(false);
    OnPlate(dormant, {});
    EXPECT_TRUE(dormant->IsPressed()) << "switched off, it freezes pressed";
    dormant->SetActive(true);
    OnPlate(dormant, {});
    EXPECT_FALSE(dormant->IsPressed()) << "the release is handled from the contacts it remembered";
}

/// With the bundle's plate model ("idle", "activate", "deactivate").
class TriggerPlateClipTest : public TriggerPlateTest, protected BundleModels
{
};

TEST_F(TriggerPlateClipTest, APressPlaysActivateAndAReleaseDeactivate)
{
    UseModels();
    TriggerPlate* plate = AddPlate("Crypt_Plate", "1");
    ASSERT_NE(plate->GetVisualObject(), nullptr);
    EXPECT_EQ(Playing(plate), "idle loop");
    OnPlate(plate, {"crateA"});
    EXPECT_EQ(Playing(plate), "activate");
    OnPlate(plate, {});
    EXPECT_EQ(Playing(plate), "deactivate");
}

}  // namespace
