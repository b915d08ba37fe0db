// The map positions of objectives on a running level of sample characters: a kill objective
// marks the living targets nearest the local hero, as many as it still wants; a zone objective
// marks its zone; the other kinds mark nothing.
#include "Data/PyData/PyDataStructs_quests.h"
#include "Game/Quests/Objective.h"
#include "Game/Quests/QuestEvents.h"
#include "support/CharacterWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

class Objective_positionsTest : public CharacterWorld
{
protected:
    Objective_positionsTest()
    {
        m_hero = MakeLocalHero();
        m_hero->SetPosition({0, 0, 0}, true);
    }
    /// A goblin x units east of the hero; not owned.
    Character* GoblinAt(float x)
    {
        Character* goblin = MakeCharacter(nullptr, "Goblin");
        goblin->SetPosition({x, 0, 0}, true);
        return goblin;
    }
    /// The x of each marked position, in increasing order.
    static std::vector<float> Xs(const Objective& objective)
    {
        std::vector<Point3D<float>> positions = {{-1, -1, -1}};
        objective.GetPositions(positions);
        std::vector<float> xs;
        for (const Point3D<float>& position : positions)
        {
            xs.push_back(position.x);
        }
        std::sort(xs.begin(), xs.end());
        return xs;
    }

    Character* m_hero = nullptr;
    Structs::v2QuestObjectiveStub m_record;
};

TEST_F(Objective_positionsTest, AKillObjectiveMarksTheNearestLivingTargetsItStillWants)
{
    ASSERT_NE(m_hero, nullptr);
    for (const float x : {400.0f, -200.0f, 300.0f, 100.0f})
    {
        ASSERT_NE(GoblinAt(x), nullptr);
    }
    GoblinAt(50.0f)->Kill(nullptr, true);
    struct Case
    {
        int wanted;
        std::vector<float> xs;
    };
    for (const Case& c : {Case{1, {100}}, Case{2, {-200, 100}}, Case{3, {-200, 100, 300}},
                          Case{6, {-200, 100, 300, 400}}})
    {
        m_record.Type = 0;
        m_record.OID1 = Row("Goblin");
        m_record.OID2 = -1;
        m_record.Value = c.wanted;
        std::unique_ptr<Objective> objective = CreateObjective(m_record, "test");
        objective->Compile();
        ASSERT_TRUE(objective->IsValid()) << c.wanted;
        EXPECT_EQ(Xs(*objective), c.xs) << c.wanted;
    }

    // Kills bring the wanted number down; once enough are down the list is emptied.
    m_record.Value = 2;
    std::unique_ptr<Objective> objective = CreateObjective(m_record, "test");
    objective->Compile();
    objective->Register();
    m_level.RaiseAsync(
        QE_InteractWith(QuestEvent::QE_KILL_ENEMIES, nullptr, -1, false, false, -1, Row("Goblin")));
    EXPECT_EQ(Xs(*objective), std::vector<float>{100});
    m_level.RaiseAsync(
        QE_InteractWith(QuestEvent::QE_KILL_ENEMIES, nullptr, -1, false, false, -1, Row("Goblin")));
    EXPECT_TRUE(objective->IsComplete());
    EXPECT_EQ(Xs(*objective), std::vector<float>{});
}

TEST_F(Objective_positionsTest, AZoneObjectiveMarksItsZoneAndAnAutomaticOneLeavesTheList)
{
    ASSERT_NE(m_hero, nullptr);
    auto* zone = Make<GameObject>("TriggerZone", "cave_mouth");
    ASSERT_NE(zone, nullptr);
    zone->SetPosition({700, 20, 0}, true);
    m_record.Type = QuestEvent::QE_MOVE_IN_ZONE;
    m_record.Str2 = const_cast<char*>("cave_mouth");
    m_record.OID2 = -1;
    std::unique_ptr<Objective> objective = CreateObjective(m_record, "test");
    objective->Compile();
    EXPECT_EQ(Xs(*objective), std::vector<float>{700});

    m_record.Type = Objective::KIND_AUTOMATIC;
    m_record.Str2 = nullptr;
    std::unique_ptr<Objective> automatic = CreateObjective(m_record, "test");
    automatic->Compile();
    EXPECT_EQ(Xs(*automatic), std::vector<float>{-1}) << "the list is left as it was";
}

}  // namespace
