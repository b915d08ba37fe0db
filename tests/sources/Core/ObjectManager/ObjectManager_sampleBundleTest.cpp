// The sample level of the bundle the build wrote loads through the object manager, with the
// design data of the same bundle: every object has the type its type name stands for and sits
// where its file and its module put it.
#include "Core/ObjectManager/ObjectBase.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Data/PyData/PyDataArrays.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Objects/Containers/OpenableContainer.h"
#include "Game/Objects/Doors/Door.h"
#include "Game/Objects/GameObject.h"
#include "Game/Quests/ConditionList.h"
#include "GameTestPaths.h"
#include "Utils/EngineFileStream.h"
#include "support/ObjectWorld.h"
#include "support/SampleBundle.h"

#include "ferrix/io/IReadFile.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{

class SampleLevelTest : public ObjectWorld
{
protected:
    SampleLevelTest()
    {
        m_arrays.SetResourceOpener(&OpenBundleFile);
        while (!m_arrays.Load())
        {
        }
    }

    /// Loads the objects of a bundle file whose root element is rootName, as the level's
    /// loader does: the player's own element is skipped.
    void LoadFile(const char* path, const char* rootName, const Point3D<float>& offset,
                  int moduleIndex)
    {
        TiXmlDocument document((std::string(SAMPLE_BUNDLE_DIR) + "/" + path).c_str());
        ASSERT_TRUE(document.LoadFile()) << path << ": " << document.ErrorDesc();
        const TiXmlElement* root = document.RootElement();
        ASSERT_STREQ(root->Value(), rootName);
        for (const TiXmlElement* element = root->FirstChildElement(); element != nullptr;
             element = element->NextSiblingElement())
        {
            const char* gameType = element->Attribute("gametype");
            if (gameType == nullptr || std::strcmp(gameType, "Player") != 0)
            {
                EXPECT_EQ(m_manager.LoadFromXML(element, nullptr, offset, moduleIndex),
                          ObjectManager::XmlLoad::LOADED)
                    << path << " line " << element->Row();
            }
        }
    }

    PyDataArrays m_arrays{nullptr};
};

TEST_F(SampleLevelTest, TheLevelAndItsModuleLoadWithTheirTypesAndPlaces)
{
    ASSERT_EQ(m_arrays.GetFailedFileCount(), 0u) << m_arrays.GetFirstFailedFile();
    LoadFile("data/scene/cragfall_outskirts.xml", "Level", {}, -1);
    GameObject* module = m_manager.GetObjectByName("Module_Gate", -1, false);
    ASSERT_NE(module, nullptr);
    const int moduleId = module->GetId();
    LoadFile("data/scene/modules/outskirts_gate.mgx", "Module", module->GetPosition(), moduleId);

    struct Expected
    {
        const char* name;
        bool inModule;
        ObjectBase::GO_IDS type;
        Point3D<float> position;
    };
    const Expected expected[] = {
        {"Room_Gate", false, ObjectBase::GO_ROOM_ZONE, {0, 0, 0}},
        {"Module_Gate", false, ObjectBase::GO_MODULE, {1000, 2000, 0}},
        {"Door_Crypt", false, ObjectBase::GO_DOOR, {500, 0, 0}},
        {"Chest_Crypt", false, ObjectBase::GO_OPENABLE_CONTAINER, {600, 100, 0}},
        {"Idol_Crypt", false, ObjectBase::GO_LIFTABLE_OBJECT, {400, -100, 0}},
        {"SpawnPoint_0", false, ObjectBase::GO_SPAWN_POINT, {50, 60, 0}},
        {"Trigger_Bridge", false, ObjectBase::GO_OTHER, {300, 0, 0}},
        {"Lever_Gate", false, ObjectBase::GO_OTHER, {-800, 1500, 0}},
        {"Plate_Crypt", false, ObjectBase::GO_TRIGGER_PLATE, {-600, 1500, 0}},
        {"Spot_Crypt", false, ObjectBase::GO_OTHER, {-1400, 2500, 0}},
        {"Trap_Fire", false, ObjectBase::GO_TIMER_TRAP, {-400, 1500, 0}},
        {"Exit_Outskirts", false, ObjectBase::GO_TRIGGER_ZONE_EXIT_LEVEL, {-200, 1500, 0}},
        {"Barrel_Crypt", false, ObjectBase::GO_DESTRUCTIBLE_CONTAINER, {0, 1500, 0}},
        {"Slot_Shrine", false, ObjectBase::GO_SLOT_CONTAINER, {200, 1500, 0}},
        {"Crate_Tall", false, ObjectBase::GO_OTHER, {20, 0, 0}},
        {"Tree_Always", false, ObjectBase::GO_OTHER, {-200, 40, 0}},
        {"Marker_Camera", false, ObjectBase::GO_OTHER, {0, -500, 800}},
        {"_prim_PlayerLight_S", false, ObjectBase::GO_LIGHT, {1001, 2002, 3}},
        {"Gate_Arch", true, ObjectBase::GO_OTHER, {1010, 2000, 0}},
        {"Tree_Always", true, ObjectBase::GO_OTHER, {980, 2005, 0}},
    };
    for (const Expected& e : expected)
    {
        const int moduleIndex = e.inModule ? moduleId : -1;
        GameObject* object = m_manager.GetObjectByName(e.name, moduleIndex, false);
        ASSERT_NE(object, nullptr) << e.name;
        EXPECT_EQ(object->GetType(), e.type) << e.name;
        EXPECT_EQ(object->GetPosition(), e.position) << e.name;
        EXPECT_EQ(object->GetModuleIndex(), e.inModule ? moduleId : -1) << e.name;
    }
    EXPECT_EQ(m_manager.GetObjectByName("Player", -1, false).GetObject(), nullptr);
    EXPECT_NE(m_level.m_levelConfig, nullptr);
    EXPECT_EQ(m_manager.GetObjectByName("Gate_Arch", 99, false).GetObject(),
              m_manager.GetObjectByName("Gate_Arch", moduleId, false).GetObject())
        << "a global object is found from every module";
}

TEST_F(SampleLevelTest, DesignDataNamesResolveAndSpawnRollsRemoveOnlyTheZeroChanceObject)
{
    LoadFile("data/scene/cragfall_outskirts.xml", "Level", {}, -1);
    InitLevel();
    GameObject* door = m_manager.GetObjectByName("Door_Crypt", -1, false);
    EXPECT_EQ(door->GetMinDifficulty(),
              Arrays::GetMemberIDByString<Arrays::GameDifficulties>("Hard"));
    ASSERT_NE(door->m_activateCondition.GetList(), nullptr);
    EXPECT_EQ(door->m_activateCondition.GetList()->GetCount(), 1u);
    EXPECT_FALSE(door->IsEnabled()) << "too hard for the first difficulty";
    EXPECT_EQ(static_cast<Door*>(door)->GetDataRow(),
              Arrays::GetMemberIDByString<Arrays::Doors>("Crypt_Door"));
    const auto* chest = static_cast<const OpenableContainer*>(
        m_manager.GetObjectByName("Chest_Crypt", -1, false).GetObject());
    EXPECT_EQ(chest->GetDataId(),
              Arrays::GetMemberIDByString<Arrays::OpenableContainers>("Chest_Common"));
    EXPECT_EQ(chest->GetKeyItemId(), Arrays::GetMemberIDByString<Arrays::ItemTable>("Key_Cellar"));
    EXPECT_GE(chest->GetKeyItemId(), 0);
    const GameObject* idol = m_manager.GetObjectByName("Idol_Crypt", -1, false);
    EXPECT_EQ(idol->GetDataId(), Arrays::GetMemberIDByString<Arrays::LiftableObjects>("Idol"));
    GameObject* brazier = m_manager.GetObjectByName("Brazier", -1, false);
    EXPECT_EQ(brazier->GetIdleSound(),
              Arrays::GetMemberIDByString<Arrays::Sounds>("sfx_trap_fire"));
    EXPECT_GE(brazier->GetIdleSound(), 0);

    Updates(1);
    for (const auto& [name, present] :
         {std::pair{"Rubble_Never", false}, std::pair{"Bush_Mostly", true},
          std::pair{"Tree_Always", true}})
    {
        EXPECT_EQ(m_manager.GetObjectByName(name, -1, false).GetObject() != nullptr, present)
            << name;
    }
}

}  // namespace
