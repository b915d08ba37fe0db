#include "Game/Helpers/ObjectSearcher.h"

#include "support/CharacterRows.h"
#include "support/PhysicsWorld.h"
#include "support/SampleBundle.h"

#include <gtest/gtest.h>

#include <list>
#include <string>

namespace
{

using namespace ObjectSearcher;

/// A world object with the interaction type the test gives it.
class Chest : public GameObject
{
public:
    Chest() : GameObject(GO_OTHER) {}
    bool IsInteractive(GameObject*) const override { return true; }
    int GetInteractionType(GameObject*) const override { return m_interactionType; }
    int m_interactionType = INTERACTION_ATTACKABLE;
};

constexpr int PLAYERS = SampleFaction::PLAYERS;
constexpr int MONSTERS = SampleFaction::MONSTERS;

class ObjectSearcherTest : public PhysicsWorld
{
protected:
    ObjectSearcherTest()
    {
        m_hero = Place<EventCharacter>("hero", 0, 0, 100, 100);
        SetAIRow(*m_hero, SampleAI::PLAYER);
        SetFaction(*m_hero, PLAYERS);
        m_room.push_back(m_hero);
        m_rooms.push_back(&m_room);
    }
    /// A character of faction at (x, y), visible in the room; not owned.
    EventCharacter* Add(const char* name, float x, float y, int faction)
    {
        auto* character = Place<EventCharacter>(name, x, y, 100, 100);
        SetFaction(*character, faction);
        // Standing idle: a state in which others may act on it.
        character->SM_SetIdleState(false);
        return Join(character);
    }
    template <class T>
    T* Join(T* object)
    {
        object->SetInVisibleZone(true);
        m_room.push_back(object);
        return object;
    }
    /// The names of the results, popped in order.
    std::string Names(TargetList& list)
    {
        std::string names;
        while (!list.IsEmpty())
        {
            const GameObject* top = list.GetTop()->object;
            names += (names.empty() ? "" : " ") + (top != nullptr ? top->GetName() : "-");
            list.Pop();
        }
        return names;
    }

    const SampleArrays m_arrays;
    EventCharacter* m_hero = nullptr;
    RoomObjectList::List m_room;
    std::list<RoomObjectList::List*> m_rooms;
};

TEST_F(ObjectSearcherTest, ClosestPutsCharactersFirstAndFrontalSortsByAngle)
{
    Add("orc", 0, -50, MONSTERS);
    Add("troll", 300, 0, MONSTERS);
    Join(Place<Chest>("chest", 0, -1, 10, 10));
    RoomObjectList candidates(m_rooms);
    TargetList list(m_hero, CHARACTER_FILTER_ENEMY, OBJECT_FILTER_ATTACKABLE, SORT_CLOSEST);
    list.Search({0, 0, 0}, 1000, {0, -1, 0}, 7, candidates);
    EXPECT_EQ(Names(list), "orc troll chest");

    list.Resort(SORT_FRONTAL);
    EXPECT_TRUE(list.IsEmpty()) << "resorting empties the results";
    Add("goblin", -400, -400, MONSTERS);
    list.Search({0, 0, 0}, 1000, {1, 0, 0}, 7, candidates);
    EXPECT_EQ(Names(list), "troll orc goblin chest");
}

TEST_F(ObjectSearcherTest, RangeCountsTheInteractionAndMeleeRadiiAndTheConeItsAngle)
{
    // Interaction radius 5 at 4 units beyond the hero's melee radius: −1.
    const float melee = m_hero->AI_GetMeleeRadius();
    ASSERT_GT(melee, 0.0f);
    Chest* chest = Join(Place<Chest>("chest", 4 + melee, 0, 10, 10));
    RoomObjectList candidates(m_rooms);
    TargetList list(m_hero, CHARACTER_FILTER_ENEMY, OBJECT_FILTER_ATTACKABLE, SORT_CLOSEST);
    list.Search({0, 0, 0}, 0, {1, 0, 0}, 0.1f, candidates);
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_FLOAT_EQ(list.GetTop()->distance, -1.0f);

    struct Case
    {
        float maxAngle;
        bool found;
    };
    // The chest lies straight behind a search toward −x.
    for (const Case& c : {Case{3.0f, false}, Case{3.1415927f, true}, Case{4.0f, true}})
    {
        list.Search({0, 0, 0}, 100, {-1, 0, 0}, c.maxAngle, candidates);
        EXPECT_EQ(list.GetSize(), c.found ? 1 : 0) << c.maxAngle;
    }
    chest->SetInVisibleZone(false);
    list.Search({0, 0, 0}, 100, {1, 0, 0}, 4, candidates);
    EXPECT_TRUE(list.IsEmpty()) << "objects of hidden rooms are not found";
}

TEST_F(ObjectSearcherTest, CharacterFilterBits)
{
    struct Case
    {
        const char* name;
        void (*make)(EventCharacter&);
        int acceptedBy;
    };
    const int allBits = 0xFF;
    for (const Case& c :
         {
             Case{"enemy", [](EventCharacter& ch) { SetFaction(ch, MONSTERS); },
                  CHARACTER_FILTER_ENEMY},
             // A dead monster is no longer interactive: nothing finds it.
             Case{"dead enemy",
                  [](EventCharacter& ch) { SetFaction(ch, MONSTERS), ch.m_isDead = true; }, -1},
             Case{"enemy player",
                  [](EventCharacter& ch)
                  { SetAIRow(ch, SampleAI::PLAYER), SetFaction(ch, MONSTERS); },
                  CHARACTER_FILTER_PLAYER},
             Case{"neutral", [](EventCharacter& ch) { SetFaction(ch, SampleFaction::NEUTRAL); },
                  CHARACTER_FILTER_NEUTRAL},
             Case{"friend", [](EventCharacter& ch) { SetFaction(ch, PLAYERS); },
                  CHARACTER_FILTER_FRIEND},
             // A dead villager stays interactive for its friends.
             Case{"dead friend",
                  [](EventCharacter& ch) {
                      SetAIRow(ch, SampleAI::VILLAGER), SetFaction(ch, PLAYERS), ch.m_isDead = true;
                  },
                  CHARACTER_FILTER_FRIEND | CHARACTER_FILTER_DEAD_FRIEND},
             Case{"revived friend",
                  [](EventCharacter& ch)
                  {
                      SetAIRow(ch, SampleAI::VILLAGER), SetFaction(ch, PLAYERS), ch.m_isDead = true;
                      ch.GetStateMachine()._SetState(CharStateMachine::STATE_REVIVED, -1, nullptr);
                  },
                  CHARACTER_FILTER_FRIEND},
             Case{"merchant",
                  [](EventCharacter& ch)
                  { SetAIRow(ch, SampleAI::MERCHANT), SetFaction(ch, PLAYERS); },
                  CHARACTER_FILTER_FRIEND | CHARACTER_FILTER_MERCHANT},
             Case{"cleaner",
                  [](EventCharacter& ch)
                  { SetAIRow(ch, SampleAI::CLEANER), SetFaction(ch, PLAYERS); },
                  CHARACTER_FILTER_FRIEND | CHARACTER_FILTER_CLEANER},
             Case{"quest giver",
                  [](EventCharacter& ch)
                  { SetFaction(ch, SampleFaction::NEUTRAL), ch.m_hasTalkQuestMarker = true; },
                  CHARACTER_FILTER_NEUTRAL | CHARACTER_FILTER_QUEST_MARKER},
             Case{"outranked",
                  [](EventCharacter& ch)
                  {
                      SetFaction(ch, MONSTERS);
                      const ScopedRowValue rank(
                          Arrays::GetMemberIDByString<Arrays::CharacterTable>("Goblin"),
                          PROP_TARGET_RANK, 256);
                      SetAIRow(ch, SampleAI::MELEE);
                  },
                  -1},
         })
    {
        m_room.resize(1);
        EventCharacter* candidate = Add(c.name, 0, 100, PLAYERS);
        c.make(*candidate);
        RoomObjectList candidates(m_rooms);
        for (int bit = 1; bit <= 0x80; bit <<= 1)
        {
            TargetList list(m_hero, bit, -1, SORT_CLOSEST);
            list.Search({0, 0, 0}, 1000, {0, 1, 0}, 4, candidates);
            EXPECT_EQ(list.GetSize(), c.acceptedBy > 0 && (c.acceptedBy & bit) != 0 ? 1 : 0)
                << c.name << " bit " << bit;
        }
        TargetList every(m_hero, CHARACTER_FILTER_ALL, -1, SORT_CLOSEST);
        every.Search({0, 0, 0}, 1000, {0, 1, 0}, 4, candidates);
        EXPECT_EQ(every.GetSize(), c.acceptedBy >= 0 ? 1 : 0) << c.name << " all";
        (void)allBits;
        m_manager.Remove(candidate->GetHandle());
    }
}

TEST_F(ObjectSearcherTest, ObjectFilterModes)
{
    Chest* chest = Join(Place<Chest>("chest", 0, 100, 10, 10));
    RoomObjectList candidates(m_rooms);
    struct Case
    {
        int interactionType;
        int filter;
        bool found;
    };
    for (const Case& c :
         {Case{8, OBJECT_FILTER_ATTACKABLE, true}, Case{2, OBJECT_FILTER_ATTACKABLE, false},
          Case{2, OBJECT_FILTER_INTERACTIVE, true}, Case{-1, OBJECT_FILTER_INTERACTIVE, false},
          Case{-1, OBJECT_FILTER_ALL, true}, Case{8, 2, false}})
    {
        chest->m_interactionType = c.interactionType;
        TargetList list(m_hero, 0, c.filter, SORT_CLOSEST);
        list.Search({0, 0, 0}, 1000, {0, 1, 0}, 4, candidates);
        EXPECT_EQ(list.GetSize(), c.found ? 1 : 0) << c.interactionType << " " << c.filter;
    }
}

TEST_F(ObjectSearcherTest, RectangleSearchKeepsWhatLiesAheadWithinTheWidth)
{
    Join(Place<Chest>("near", 30, 200, 10, 10));
    Join(Place<Chest>("wide", 80, 200, 10, 10));
    Join(Place<Chest>("behind", 0, -100, 10, 10));
    RoomObjectList candidates(m_rooms);
    TargetList list(m_hero, 0, OBJECT_FILTER_ALL, SORT_CLOSEST);
    list.SearchRect({0, 0, 0}, 1000, {0, 1, 0}, 50, candidates);
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(static_cast<GameObject*>(list.GetTop()->object)->GetName(), "near");
    EXPECT_FLOAT_EQ(list.GetTop()->lateral, 30.0f);
}

TEST_F(ObjectSearcherTest, BackupsLockTheirObjectsAndCanBeSearchedAgain)
{
    Chest* a = Join(Place<Chest>("a", 0, 100, 10, 10));
    Chest* b = Join(Place<Chest>("b", 0, 200, 10, 10));
    RoomObjectList candidates(m_rooms);
    TargetList& list = m_hero->GetTargetList();
    list.SetCharacterFilter(0);
    list.SetObjectFilter(OBJECT_FILTER_ALL);
    list.Search({0, 0, 0}, 1000, {0, 1, 0}, 4, candidates);
    list.BackupResults("first");
    EXPECT_TRUE(a->IsLocked() && b->IsLocked());
    list.Search({0, 0, 0}, 80, {0, 1, 0}, 4, candidates);
    list.BackupResults("first");
    EXPECT_TRUE(a->IsLocked());
    EXPECT_FALSE(b->IsLocked()) << "the second copy released the first";

    BackupObjectList* backup = list.GetResultsBackup("first");
    ASSERT_NE(backup, nullptr);
    EXPECT_EQ(backup->Size(), 1);
    list.Search({0, 0, 0}, 1000, {0, 1, 0}, 4, *backup);
    EXPECT_EQ(Names(list), "a");
    m_hero->FlushTargetList();
    EXPECT_FALSE(a->IsLocked());
    BackupObjectList* missing = list.GetResultsBackup("missing");
    ASSERT_NE(missing, nullptr) << "an unknown name gives a new empty backup";
    EXPECT_EQ(missing->Size(), 0);

    // A backup still held when the level's objects go is released first.
    list.Search({0, 0, 0}, 1000, {0, 1, 0}, 4, candidates);
    list.BackupResults(DEFAULT_BACKUP);
    m_manager.Flush();
}

TEST_F(ObjectSearcherTest, ResultsAndBackupsOfARemovedObjectResolveToNothing)
{
    Chest* chest = Join(Place<Chest>("chest", 0, 100, 10, 10));
    const ObjectHandle handle(chest);
    RoomObjectList candidates(m_rooms);
    TargetList& list = m_hero->GetTargetList();
    list.SetCharacterFilter(0);
    list.SetObjectFilter(OBJECT_FILTER_ALL);
    list.Search({0, 0, 0}, 1000, {0, 1, 0}, 4, candidates);
    list.BackupResults("kept");
    ASSERT_EQ(list.GetSize(), 1);
    m_room.remove(chest);
    m_manager.Remove(handle);

    EXPECT_EQ(static_cast<GameObject*>(list.GetTop()->object), nullptr);
    BackupObjectList* backup = list.GetResultsBackup("kept");
    backup->Reset();
    EXPECT_EQ(backup->Get(), nullptr);
    list.Search({0, 0, 0}, 1000, {0, 1, 0}, 4, *backup);
    EXPECT_TRUE(list.IsEmpty()) << "a removed object is no candidate";
    m_hero->FlushTargetList();
}

TEST_F(ObjectSearcherTest, RoomListsAreWalkedAsOneSequence)
{
    RoomObjectList::List empty;
    RoomObjectList::List second;
    Chest* chest = Place<Chest>("chest", 0, 0, 10, 10);
    second.push_back(chest);
    std::list<RoomObjectList::List*> rooms{&empty, &m_room, &empty, &second, &empty};
    RoomObjectList walk(rooms);
    std::string names;
    for (walk.Reset(); !walk.AtEnd(); walk.Next())
    {
        names += walk.Get()->GetName() + (walk.GetChar() != nullptr ? "(c) " : " ");
    }
    EXPECT_EQ(names, "hero(c) chest ");
    EXPECT_EQ(walk.Size(), 5);
}

}  // namespace
