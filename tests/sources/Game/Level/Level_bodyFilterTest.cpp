// The sample dungeon loaded as the game loads it installs its body filter in the navigation
// world: an agent is pushed aside by an obstacle unless both owners have bodies that pass
// through each other; an owner without a body always pushes and is pushed.
#include "Game/ObjectsSub/Physical/PhysicalObject.h"
#include "Modules/PathFinding/PFWorld.h"
#include "support/SampleLevelWorld.h"

#include <gtest/gtest.h>

namespace
{

class LevelBodyFilterTest : public SampleLevelWorld
{
protected:
    /// The first game object of the level but besides with a body that body may (or may not)
    /// collide with; or, when withBody is false, the first without a body; not owned.
    GameObject* Find(bool withBody, const PhysicalObject* body, bool collides,
                     const GameObject* besides = nullptr)
    {
        for (const auto& [id, item] : m_manager.GetObjects())
        {
            (void)id;
            if (item.object == nullptr || item.object == besides || !item.object->IsGameObject())
            {
                continue;
            }
            auto* object = static_cast<GameObject*>(item.object);
            PhysicalObject* own = object->GetPhysicalObject();
            if (!withBody ? own == nullptr
                          : own != nullptr && own != body &&
                                own->canCollide(const_cast<PhysicalObject*>(body)) == collides)
            {
                return object;
            }
        }
        return nullptr;
    }
    /// Whether an obstacle owned by obstacleOwner just ahead of an agent owned by agentOwner
    /// pushes it, at the hero's spot (the level's own obstacles there aside).
    int Pushing(const GameObject* agentOwner, const GameObject* obstacleOwner)
    {
        PFWorld& world = Singleton<PFWorld>::s_inst;
        const Point3D<float> at = Hero()->GetPosition();
        PFObject agent;
        world.InitObject(agent, false, at, 10, agentOwner);
        agent.m_goal = at + Point3D<float>(400, 0, 0);
        agent.m_flags |= PFObject::PFO_AVOID_OBSTACLES;
        Point3D<float> force;
        const int before = world._CalcObstaclesForce(agent, force, nullptr);
        PFObject obstacle;
        world.InitObject(obstacle, false, at + Point3D<float>(20, 10, 0), 10, obstacleOwner);
        world.InitObstacle(obstacle, true, 10, 20);
        const int pushing = world._CalcObstaclesForce(agent, force, nullptr) - before;
        world.InitObstacle(obstacle, false, 10, 0);
        return pushing;
    }
};

TEST_F(LevelBodyFilterTest, AgentsStepAsideUnlessBothBodiesPassThroughEachOther)
{
    ASSERT_TRUE(LoadLevel("data/scene/dungeon_crypt.mlx", ""));
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    const PhysicalObject* body = hero->GetPhysicalObject();
    ASSERT_NE(body, nullptr);
    const GameObject* bodiless = Find(false, nullptr, false);
    const GameObject* solid = Find(true, body, true);
    ASSERT_NE(bodiless, nullptr);
    ASSERT_NE(solid, nullptr);
    // Another solid object whose body meets nothing while its mask is empty.
    GameObject* ghost = Find(true, body, true, solid);
    ASSERT_NE(ghost, nullptr);
    ghost->GetPhysicalObject()->setFilter(0, 1, 0, false);
    ASSERT_FALSE(ghost->GetPhysicalObject()->canCollide(hero->GetPhysicalObject()));
    struct Case
    {
        const char* what;
        const GameObject* agent;
        const GameObject* obstacle;
        int pushing;
    };
    const Case cases[] = {
        {"two bodies that collide", hero, solid, 1},
        {"a body the hero's passes through", hero, ghost, 0},
        {"the hero's body through which that one passes", ghost, hero, 0},
        {"an obstacle without a body", hero, bodiless, 1},
        {"an agent without a body", bodiless, hero, 1},
        {"neither with a body", bodiless, bodiless, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Pushing(c.agent, c.obstacle), c.pushing) << c.what;
    }
    ghost->GetPhysicalObject()->resetFilter();
}

}  // namespace
