#include "Core/ObjectManager/ObjectManager.h"

#include "Core/ObjectManager/ObjectBase.h"
#include "Game/Lights/LightBase.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/GameObject.h"
#include "Utils/memory/CustomAlloc.h"
#include "support/CharacterRows.h"
#include "support/ObjectWorld.h"
#include "support/SampleBundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>

namespace
{

/// Counts its updates.
class CountingObject : public GameObject
{
public:
    CountingObject() : GameObject(GO_OTHER) {}
    void Update() override
    {
        ++m_updates;
        GameObject::Update();
    }
    int m_updates = 0;
};

class ObjectManagerTest : public ObjectWorld
{
protected:
    /// A registered object that updates once the level is initialised; not owned.
    CountingObject* AddCounting(const char* name)
    {
        auto* object = new (MEMORY_HINT_DEFAULT) CountingObject();
        m_manager.Add(std::unique_ptr<ObjectBase>(object), name, "Counting", -1, false);
        object->setUpdating(true);
        return object;
    }
    bool InUpdateList(const ObjectBase* object) const
    {
        const auto& list = m_manager.GetUpdateList();
        return std::find(list.begin(), list.end(), object) != list.end();
    }
};

TEST_F(ObjectManagerTest, ADeletedObjectStopsUpdatingAndGoesAtTheThirdDeletionPass)
{
    CountingObject* object = AddCounting("crate");
    InitLevel();
    Updates(1);
    ASSERT_EQ(object->m_updates, 1);
    const ObjectHandle handle = object->GetHandle();
    const ObjectHandle copy = handle;
    object->Delete();
    // Update 1 takes it out of the update list, updates 2 and 3 count down, update 4 removes it.
    for (const bool resolvesAfter : {true, true, true, false})
    {
        Updates(1);
        EXPECT_EQ(handle.GetObject() != nullptr, resolvesAfter);
        if (resolvesAfter)
        {
            EXPECT_EQ(object->m_updates, 1) << "a deleted object is not updated";
        }
    }
    Updates(3);
    EXPECT_EQ(copy.GetObject(), nullptr);
    EXPECT_EQ(m_manager.GetObjectCount(), 0);
}

TEST_F(ObjectManagerTest, ALockHoldsADeletedObjectUntilItIsReleased)
{
    CountingObject* object = AddCounting("lever");
    InitLevel();
    const ObjectHandle handle = object->GetHandle();
    object->Lock();
    object->Lock();
    object->Delete();
    Updates(10);
    object->Unlock();
    Updates(1);
    ASSERT_EQ(handle.GetObject(), object);
    object->Unlock();
    object->Unlock();
    EXPECT_FALSE(object->IsLocked()) << "the counter never goes below 0";
    Updates(1);
    EXPECT_EQ(handle.GetObject(), nullptr);
}

TEST_F(ObjectManagerTest, ADisabledObjectMarkedForDeletionWaitsUntilItIsDue)
{
    CountingObject* object = AddCounting("statue");
    InitLevel();
    const ObjectHandle handle = object->GetHandle();
    object->SetEnable(false);
    object->Delete();
    Updates(6);
    EXPECT_TRUE(InUpdateList(object));
    EXPECT_EQ(handle.GetObject(), object);
    object->SetEnable(true);
    Updates(4);
    EXPECT_EQ(handle.GetObject(), nullptr);
}

TEST_F(ObjectManagerTest, HandlesTakenBeforeAFlushNeverFindTheObjectsMadeAfterIt)
{
    const ObjectHandle before = m_manager.GetNewObject("Dummy", "first", -1, false);
    ASSERT_EQ(before.GetId(), 1);
    ASSERT_NE(before.GetObject(), nullptr);
    m_manager.Flush();
    const ObjectHandle after = m_manager.GetNewObject("Dummy", "second", -1, false);
    ASSERT_EQ(after.GetId(), 1) << "ids start again after a flush";
    EXPECT_NE(after.GetObject(), nullptr);
    EXPECT_EQ(before.GetObject(), nullptr);
    EXPECT_EQ(ObjectHandle().GetObject(), nullptr);
}

TEST_F(ObjectManagerTest, AnObjectGoingInAFlushFindsNoObjectThatWentBeforeIt)
{
    /// On destruction, resolves a handle to another object, as an owner releasing what it holds.
    class Holder : public GameObject
    {
    public:
        explicit Holder(int* resolved) : GameObject(GO_OTHER), m_resolved(resolved) {}
        ~Holder() override
        {
            if (ObjectBase* held = m_held.GetObject())
            {
                *m_resolved += held->GetId() > 0 ? 1 : 0;
            }
        }
        ObjectHandle m_held;
        int* m_resolved;
    };
    int resolved = 0;
    auto* first = new (MEMORY_HINT_DEFAULT) Holder(&resolved);
    auto* second = new (MEMORY_HINT_DEFAULT) Holder(&resolved);
    m_manager.Add(std::unique_ptr<ObjectBase>(first), "first", "Holder", -1, false);
    m_manager.Add(std::unique_ptr<ObjectBase>(second), "second", "Holder", -1, false);
    first->m_held = second->GetHandle();
    second->m_held = first->GetHandle();
    m_manager.Flush();
    EXPECT_EQ(resolved, 0) << "objects being flushed are no longer found";
}

TEST_F(ObjectManagerTest, NamesAreUniquePerModuleAndGlobalObjectsAreFoundFromAnyModule)
{
    const ObjectHandle first = m_manager.GetNewObject("Dummy", "torch", 0, false);
    const ObjectHandle again = m_manager.GetNewObject("Decor", "torch", 0, false);
    const ObjectHandle other = m_manager.GetNewObject("Dummy", "torch", 1, false);
    EXPECT_EQ(again.GetId(), first.GetId());
    EXPECT_EQ(again.GetObject()->GetGameType(), "Dummy") << "the first object is kept";
    EXPECT_NE(other.GetObject(), first.GetObject());
    EXPECT_EQ(m_manager.GetObjectCount(), 2);
    EXPECT_EQ(m_manager.GetObjectByName("torch", -1, false).GetId(), first.GetId());
    EXPECT_EQ(m_manager.GetObjectByName("torch", 1, false).GetId(), other.GetId());
    EXPECT_EQ(m_manager.GetObjectByName("torch", 2, false).GetObject(), nullptr);

    ObjectBase* global = m_manager.GetNewObject("Dummy", "sky", 3, false).GetObject();
    global->InitProperties();
    global->SetProperty("isGlobal", "1");
    EXPECT_EQ(m_manager.GetObjectByName("sky", 7, false).GetObject(), global);
    EXPECT_EQ(m_manager.GetNewObject("NoSuchType", "x", 0, false).GetObject(), nullptr);
}

TEST_F(ObjectManagerTest, ASpawnUnderATakenNameGetsAUniqueNameAndLeavesTheOtherAlone)
{
    GameObject* first = Make<GameObject>("Decor", "barrel");
    first->SetProperty("spawn_prob", "40");
    GameObject* second = Make<GameObject>("Decor", "barrel");
    ASSERT_NE(second, first);
    EXPECT_EQ(second->GetName(), "barrel_1");
    EXPECT_EQ(m_manager.GetObjectByName("barrel_1", -1, false).GetObject(), second);
    EXPECT_EQ(first->GetProp("spawn_prob")->ToString(first), "40");
}

TEST_F(ObjectManagerTest, PlayerNamesFindTheLocalCharacterInEveryModule)
{
    auto* character = Make<Character>("Player", "PlayerCharacter_0");
    m_players.GetLocalPlayer(0, false).m_character = character;
    for (const char* name : {"LocalPlayer", "Player", "PlayerCharacter_0"})
    {
        EXPECT_EQ(m_manager.GetObjectByName(name, 4, false).GetObject(), character) << name;
    }
    m_players.GetLocalPlayer(0, false).m_character = nullptr;
}

TEST_F(ObjectManagerTest, HighestThreatPlayerIsTheReferencesHighestAggro)
{
    auto* orc = Make<Character>("Character", "orc");
    auto* hero = Make<Character>("Character", "hero");
    Make<GameObject>("Decor", "rock");
    const auto threat = [&](const char* reference)
    { return m_manager.GetObjectByName("HighestThreatPlayer", -1, false, reference).GetObject(); };
    EXPECT_EQ(threat("orc"), nullptr) << "no aggro yet";
    ASSERT_EQ(orc->AI_SetAggro(hero, 5.0f), 5.0f);
    EXPECT_EQ(threat("orc"), hero);
    EXPECT_EQ(m_manager.GetHighestThreatPlayer("orc", -1, false).GetObject(), hero);
    for (const char* reference : {"rock", "nobody", "HighestThreatPlayer"})
    {
        EXPECT_EQ(threat(reference), nullptr) << reference;
    }
    EXPECT_EQ(threat(nullptr), nullptr);

    // The aggro holder lets go of a removed character.
    m_manager.Remove(ObjectHandle(hero));
    EXPECT_EQ(threat("orc"), nullptr);
}

TEST_F(ObjectManagerTest, LightsAreListedInIdOrder)
{
    auto* first = Make<GameObject>("LightPoint", "lamp");
    Make<GameObject>("Decor", "crate");
    auto* second = Make<GameObject>("LightPoint", "torch");
    std::list<LightBase*> lights;
    m_manager.GetLightBaseList(lights);
    EXPECT_EQ(lights, (std::list<LightBase*>{static_cast<LightBase*>(first),
                                             static_cast<LightBase*>(second)}));
    EXPECT_EQ(first->GetType(), ObjectBase::GO_LIGHT);
}

TEST_F(ObjectManagerTest, ARenamedObjectIsFoundUnderItsNewNameOnly)
{
    GameObject* lamp = Make<GameObject>("Dummy", "lamp");
    lamp->SetName("lantern");
    EXPECT_EQ(m_manager.GetObjectByName("lamp", -1, false).GetObject(), nullptr);
    EXPECT_EQ(m_manager.GetObjectByName("lantern", -1, false).GetObject(), lamp);
    m_manager.Remove(ObjectHandle(lamp));
    EXPECT_EQ(m_manager.GetObjectByName("lantern", -1, false).GetObject(), nullptr);
}

TEST_F(ObjectManagerTest, ARemovedPlayerStaysAliveAndOldHandlesFindItUntilTheNextRemoval)
{
    const SampleArrays arrays;
    auto* player = Make<Character>("Player", "PlayerCharacter_0");
    SetAIRow(*player, SampleAI::PLAYER);
    player->m_charGroup = "party";
    player->m_charGroupRole = "Normal";
    CharAI::AddToGroup(player);
    const CharAI::GroupInfo* group = player->GetAI().AI_GetGroup();
    ASSERT_NE(group, nullptr);
    CountingObject* other = AddCounting("other");
    const ObjectHandle handle = player->GetHandle();
    ASSERT_EQ(handle.GetObject(), player);
    player->Delete();
    player->SetDeletionCountdown(0);
    m_manager.MarkForDeletion(player);
    Updates(1);
    EXPECT_EQ(handle.GetObject(), player);
    EXPECT_EQ(m_manager.GetObjectByName("PlayerCharacter_0", -1, false).GetObject(), nullptr);
    EXPECT_TRUE(m_manager.GetCharacters().empty());
    EXPECT_TRUE(group->m_members.empty()) << "it left its AI group";
    EXPECT_EQ(player->GetAI().AI_GetGroup(), group) << "and still knows the group's record";
    other->Delete();
    other->SetDeletionCountdown(0);
    m_manager.MarkForDeletion(other);
    Updates(1);
    EXPECT_EQ(handle.GetObject(), nullptr);
    delete player;
    CharAI::ClearGroupInfo();
}

TEST_F(ObjectManagerTest, StagedInitialisationOfAnEmptyLevelEndsAtTheFourthCall)
{
    for (const bool done : {false, false, false, true, true})
    {
        EXPECT_EQ(m_manager.InitPost(), done);
    }
}

TEST_F(ObjectManagerTest, StagedInitialisationListsUpdatableObjectsAndRoomZones)
{
    CountingObject* counting = AddCounting("a");
    ObjectBase* dummy = m_manager.GetNewObject("Dummy", "marker", -1, false).GetObject();
    ObjectBase* room = m_manager.GetNewObject("RoomZone", "hall", -1, false).GetObject();
    // Each pass visits id 0 and the three objects; each pass takes one more call to end.
    int calls = 1;
    while (!m_manager.InitPost())
    {
        ++calls;
    }
    EXPECT_EQ(calls, 2 * (4 + 1));
    EXPECT_TRUE(InUpdateList(counting));
    EXPECT_FALSE(InUpdateList(dummy)) << "a dummy never updates";
    EXPECT_FALSE(InUpdateList(room)) << "rooms are updated through the room pass";
}

TEST_F(ObjectManagerTest, ConditionsAreTestedEachUpdateUntilTheyHeldOnceOrAfterAReInit)
{
    CountingObject* object = AddCounting("gate");
    bool holds = false;
    object->m_activateCondition.SetList(new (MEMORY_HINT_DEFAULT) FixedConditions(holds));
    InitLevel();
    struct Step
    {
        bool holds;
        bool reInit;
        bool enabled;
    };
    for (const Step& step : {Step{false, false, false}, Step{true, false, true},
                             Step{false, false, true}, Step{false, true, false}})
    {
        holds = step.holds;
        if (step.reInit)
        {
            m_manager.ObjectReInit();
        }
        Updates(1);
        EXPECT_EQ(object->IsEnabled(), step.enabled);
    }
}

TEST_F(ObjectManagerTest, ARemovedObjectLeavesTheConditionPass)
{
    CountingObject* object = AddCounting("ghost");
    bool holds = false;
    object->m_activateCondition.SetList(new (MEMORY_HINT_DEFAULT) FixedConditions(holds));
    InitLevel();
    const ObjectHandle handle = object->GetHandle();
    holds = true;
    object->Delete();
    // Under the address sanitizer a dangling entry would fail the updates after the removal.
    Updates(6);
    EXPECT_EQ(handle.GetObject(), nullptr);
}

TEST_F(ObjectManagerTest, AFrozenLevelUpdatesNothingUnlessOverridden)
{
    CountingObject* object = AddCounting("wheel");
    InitLevel();
    m_level.m_objectFreeze = true;
    Updates(2);
    EXPECT_EQ(object->m_updates, 0);
    m_level.m_objectFreezeOverride = true;
    Updates(2);
    EXPECT_EQ(object->m_updates, 2);
}

}  // namespace
