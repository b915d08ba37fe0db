#include "Game/Objects/GameObject.h"

#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Zones/RoomZone.h"
#include "Utils/StreamBuffer.h"
#include "Utils/memory/CustomAlloc.h"
#include "support/ObjectWorld.h"

#include "ferrix/scene/CEmptySceneNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using Box = ferrix::core::aabbox3d<float>;

/// A game object whose idle sound row the test sets (no sound table is loaded here).
class SoundingObject : public GameObject
{
public:
    SoundingObject() : GameObject(GO_OTHER) {}
    void SetIdleSound(std::int16_t row) { m_idleSound = row; }
};

/// Records who interacted with it.
class InteractiveObject : public GameObject
{
public:
    InteractiveObject() : GameObject(GO_OTHER) {}
    void Interact(GameObject* partner) override { m_partners.push_back(partner); }
    std::vector<GameObject*> m_partners;
};

class GameObjectTest : public ObjectWorld
{
protected:
    GameObject* MakeDecor(const char* name, const char* property = nullptr,
                          const char* value = nullptr)
    {
        auto* object = Make<GameObject>("Decor", name);
        if (property != nullptr)
        {
            object->SetProperty(property, value);
        }
        return object;
    }
};

TEST_F(GameObjectTest, InitPostFixesTheScaleTurnsTheRotationIntoRadiansAndScalesTheBox)
{
    GameObject* object = MakeDecor("pillar", "scale", "0,2,0");
    object->SetProperty("rotation", "0,0,90");
    object->SetProperty("position", "10,20,30");
    object->InitPost();
    EXPECT_EQ(object->GetScale(), Point3D<float>(1, 2, 1));
    EXPECT_NEAR(object->GetRotation().z, 1.5707964f, 1e-6f);
    EXPECT_NEAR(object->GetTargetYaw(), 1.5707964f, 1e-6f);
    EXPECT_EQ(object->GetRelativeAABB(), Box(-100, -200, -100, 100, 200, 100));
    EXPECT_EQ(object->GetAbsoluteAABB(), Box(-90, -180, -70, 110, 220, 130));
}

TEST_F(GameObjectTest, InitFinalEntersTheAgentAndGivesTheVisualItsLightSetAndTargetNode)
{
    GameObject* statue = MakeDecor("statue", "lightset", "SceneLight");
    statue->SetProperty("position", "100,0,0");
    statue->SetProperty("scale", "2,1,1");
    statue->InitPost();
    boost::intrusive_ptr<ferrix::scene::CEmptySceneNode> model(
        new ferrix::scene::CEmptySceneNode(-1), false);
    boost::intrusive_ptr<ferrix::scene::CEmptySceneNode> head(
        new ferrix::scene::CEmptySceneNode(-1), false);
    head->setName("target_node");
    head->setPosition({0, 0, 180});
    model->addChild(head.get());
    statue->SetVisualObject(std::make_unique<VisualObject>(statue, model));
    EXPECT_FALSE(statue->m_pfObject.m_registered);
    EXPECT_EQ(statue->GetTargetPosition(), statue->GetPosition()) << "no target node yet";

    statue->InitFinal();
    EXPECT_TRUE(statue->m_pfObject.m_registered);
    EXPECT_FLOAT_EQ(statue->m_pfObject.m_radius, 200.0f) << "half the longer side (400)";
    EXPECT_EQ(statue->GetVisualObject()->GetLightSet(), 1);
    model->updateAbsolutePosition(true);
    statue->UpdateTargetPosition();
    EXPECT_EQ(statue->GetTargetPosition(), Point3D<float>(100, 0, 180)) << "the target node's";

    GameObject* gone = MakeDecor("gone", "spawn_prob", "0");
    gone->InitPost();
    gone->InitFinal();
    EXPECT_FALSE(gone->m_pfObject.m_registered) << "a removed object is left alone";
}

TEST_F(GameObjectTest, SpawnProbabilityRollsOnceWithTheSeededSequence)
{
    // The local sequence from seed 0 draws 177149 first: roll 177149 mod 99 = 38.
    struct Case
    {
        const char* spawnProb;
        bool stays;
    };
    for (const Case& c : {Case{"100", true}, Case{"99", true}, Case{"39", true}, Case{"38", false},
                          Case{"0", false}})
    {
        Random::s_seed = 0;
        GameObject* object = MakeDecor("rubble", "spawn_prob", c.spawnProb);
        const ObjectHandle handle = object->GetHandle();
        object->InitPost();
        EXPECT_EQ(object->GetSpawnRoll(), c.stays ? GameObject::SPAWN_KEPT : 38) << c.spawnProb;
        EXPECT_EQ(object->CheckSpawnProbability(), object->GetSpawnRoll()) << "rolled once";
        EXPECT_EQ(object->IsVisible(), c.stays);
        Updates(1);
        EXPECT_EQ(handle.GetObject() != nullptr, c.stays) << "removed at the first pass";
        m_manager.Flush();
    }
}

TEST_F(GameObjectTest, SavedBytesCarryTheSpawnRoll)
{
    GameObject* object = MakeDecor("urn", "spawn_prob", "100");
    object->InitPost();
    StreamBuffer stream;
    object->Serialize(&stream);
    const std::uint8_t expected[] = {1, 1, 0xFE, 0xFF, 0xFF, 0xFF};
    ASSERT_EQ(stream.size(), sizeof(expected));
    std::uint8_t bytes[sizeof(expected)] = {};
    ASSERT_EQ(stream.peek(bytes, sizeof(bytes)), sizeof(bytes));
    EXPECT_TRUE(std::equal(bytes, bytes + sizeof(bytes), expected));

    GameObject* copy = MakeDecor("urn copy", "spawn_prob", "100");
    copy->InitPost();
    copy->SetEnable(false);
    copy->Deserialize(&stream);
    EXPECT_TRUE(copy->IsEnabled());
    EXPECT_TRUE(copy->IsVisible());
    EXPECT_EQ(copy->GetSpawnRoll(), GameObject::SPAWN_KEPT);
}

TEST_F(GameObjectTest, BoxesNarrowerThanTenAreWidenedAndAZeroBoxIsPointSized)
{
    GameObject* object = MakeDecor("marker");
    object->SetPosition({50, 0, 0}, false);
    object->SetRelativeAABB(Box(0, 0, 0, 0, 0, 3), false);
    EXPECT_TRUE(object->IsPointSized());
    EXPECT_EQ(object->GetAbsoluteAABB(), Box(45, -5, 0, 55, 5, 3));
    EXPECT_FLOAT_EQ(object->GetInteractionRadius(), 5.0f);

    GameObject* wide = MakeDecor("wall");
    wide->SetRelativeAABB(Box(-20, -2, 0, 20, 2, 8), false);
    EXPECT_FALSE(wide->IsPointSized());
    EXPECT_EQ(wide->GetRelativeAABB(), Box(-20, -7, 0, 20, 7, 8));
}

TEST_F(GameObjectTest, TouchingAndNearbyUseTheAbsoluteBox)
{
    GameObject* a = MakeDecor("a");
    GameObject* b = MakeDecor("b");
    a->SetRelativeAABB(Box(-10, -10, -10, 10, 10, 10), false);
    b->SetRelativeAABB(Box(-10, -10, -10, 10, 10, 10), false);
    struct Case
    {
        float bx;
        bool touching;
    };
    for (const Case& c : {Case{20, true}, Case{20.5f, false}, Case{-19, true}})
    {
        b->SetPosition({c.bx, 0, 0}, false);
        EXPECT_EQ(a->IsTouching(b), c.touching) << c.bx;
    }
    EXPECT_TRUE(a->IsNearby({60, 0, 0}, 0.5f));
    EXPECT_FALSE(a->IsNearby({61, 0, 0}, 0.5f));
}

TEST_F(GameObjectTest, IdleSoundPlaysWithinRangeOfTheLocalPlayerOnceTheLevelHasLoaded)
{
    ZellSoundManager::CreateInstance();
    auto* fountain = new (MEMORY_HINT_DEFAULT) SoundingObject();
    m_manager.Add(std::unique_ptr<ObjectBase>(fountain), "fountain", "Sounding", -1, false);
    auto* character = Make<Character>("Character", "hero");
    m_players.GetLocalPlayer(0, false).m_character = character;
    constexpr int SOUND = 4;
    fountain->SetIdleSound(SOUND);
    struct Case
    {
        int loadStep;
        float distance;
        bool playing;
    };
    const Case cases[] = {
        {37, 100, false}, {38, 2500, false}, {38, 2499, true}, {38, 1000, true}, {38, 2500, false}};
    for (const Case& c : cases)
    {
        m_level.m_loadStep = c.loadStep;
        character->SetPosition({c.distance, 0, 0}, false);
        fountain->UpdateIdleSound();
        EXPECT_EQ(fountain->IsIdleSoundPlaying(), c.playing) << c.loadStep << " " << c.distance;
    }
    character->SetPosition({0, 0, 0}, false);
    fountain->UpdateIdleSound();
    fountain->SetEnable(false);
    fountain->UpdateIdleSound();
    EXPECT_FALSE(fountain->IsIdleSoundPlaying()) << "a disabled object's idle sound stops";
    m_players.GetLocalPlayer(0, false).m_character = nullptr;
    ZellSoundManager::DeleteInstance();
}

TEST_F(GameObjectTest, RoomsDecideUpdatingExceptForAlwaysVisibleObjects)
{
    auto* room = Make<RoomZone>("RoomZone", "crypt");
    GameObject* bones = MakeDecor("bones");
    GameObject* beacon = MakeDecor("beacon", "alwaysVisible", "1");
    for (GameObject* object : {bones, beacon})
    {
        room->AddObject(object);
        object->SetRoomZone(room);
        object->ZoneEntered();
        EXPECT_TRUE(object->IsUpdating());
        object->ZoneExited();
    }
    EXPECT_FALSE(bones->IsUpdating());
    EXPECT_TRUE(beacon->IsUpdating());

    bones->DisableZoning();
    EXPECT_TRUE(bones->IsUpdating());
    EXPECT_TRUE(bones->m_inNoRoomList);
    EXPECT_EQ(room->GetObjects().size(), 1u);
    room->m_roomVisible = true;
    bones->EnableZoning();
    EXPECT_FALSE(bones->m_inNoRoomList);
    EXPECT_TRUE(bones->IsInVisibleZone());
    EXPECT_TRUE(bones->IsUpdating());
}

TEST_F(GameObjectTest, AQueuedInteractionIsDeliveredOnceAndNeverFromARemovedPartner)
{
    auto* lever = new (MEMORY_HINT_DEFAULT) InteractiveObject();
    m_manager.Add(std::unique_ptr<ObjectBase>(lever), "lever", "Interactive", -1, false);
    GameObject* hero = MakeDecor("hero");
    GameObject* ghost = MakeDecor("ghost");
    lever->QueueInteraction(hero);
    lever->Update();
    lever->Update();
    EXPECT_EQ(lever->m_partners, std::vector<GameObject*>{hero});
    lever->QueueInteraction(ghost);
    ghost->Delete();
    ghost->SetDeletionCountdown(0);
    m_manager.MarkForDeletion(ghost);
    Updates(1);
    lever->Update();
    EXPECT_EQ(lever->m_partners.size(), 1u);
}

TEST_F(GameObjectTest, RemovingAnObjectTakesItOutOfItsRoom)
{
    auto* room = Make<RoomZone>("RoomZone", "hall");
    GameObject* chair = MakeDecor("chair");
    room->AddObject(chair);
    chair->SetRoomZone(room);
    chair->Delete();
    chair->SetDeletionCountdown(0);
    m_manager.MarkForDeletion(chair);
    Updates(1);
    EXPECT_TRUE(room->GetObjects().empty());
}

}  // namespace
