#include "Game/ObjectsSub/Physical/PhysicalObject.h"

#include "Game/Items/ItemObject.h"
#include "Game/ObjectsSub/Physical/POCharacter.h"
#include "Game/ObjectsSub/Physical/PODecor.h"
#include "Game/ObjectsSub/Physical/POItem.h"
#include "support/CharacterRows.h"
#include "support/PhysicsWorld.h"
#include "support/SampleBundle.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <gtest/gtest.h>

#include <string>

namespace
{

namespace Rules = CollisionRules;

class PhysicalObjectTest : public PhysicsWorld
{
protected:
    PhysicalObject* Body(const char* name, const CollisionRule& rule)
    {
        return Attach(Place(name, 0, 0, 100, 100), rule);
    }

    const SampleArrays m_arrays;
};

TEST_F(PhysicalObjectTest, TheCollisionCategoryMatrix)
{
    // Row object against column object: 'x' collides, '.' does not.
    struct Kind
    {
        const char* name;
        CollisionRule rule;
    };
    const Kind kinds[] = {
        {"colmap", Rules::COLMAP},
        {"decor", Rules::DECOR},
        {"player", Rules::PLAYER},
        {"follower", Rules::FOLLOWER},
        {"monster", Rules::MONSTER},
        {"projectile", Rules::PROJECTILE},
        {"item", Rules::ITEM},
        {"faerie", Rules::FAERIE},
        {"villager", Rules::VILLAGER},
        {"zone", Rules::ZONE},
        {"zone_player", Rules::ZONE_PLAYER_ONLY},
    };
    const char* const expected[] = {
        //          col dec pla fol mon pro ite fae vil zon zpl
        /* colmap */ "x   x   x   x   x   x   .   .   x   .   .",
        /* decor  */ "x   x   x   x   x   x   .   .   x   x   .",
        /* player */ "x   x   .   .   x   x   x   .   x   x   x",
        /* follow */ "x   x   .   .   x   x   .   .   x   x   .",
        /* monst  */ "x   x   x   x   x   x   .   .   x   x   .",
        /* proj   */ "x   x   x   x   x   .   .   .   .   .   .",
        /* item   */ ".   .   x   .   .   .   .   .   .   .   .",
        /* faerie */ ".   .   .   .   .   .   .   .   .   .   .",
        /* villag */ "x   x   x   x   x   .   .   .   .   x   .",
        /* zone   */ ".   x   x   x   x   .   .   .   x   .   .",
        /* zonepl */ ".   .   x   .   .   .   .   .   .   .   .",
    };
    constexpr std::size_t COUNT = std::size(kinds);
    PhysicalObject* bodies[COUNT] = {};
    for (std::size_t i = 0; i < COUNT; ++i)
    {
        bodies[i] = Body(kinds[i].name, kinds[i].rule);
    }
    for (std::size_t row = 0; row < COUNT; ++row)
    {
        std::string line;
        for (std::size_t column = 0; column < COUNT; ++column)
        {
            if (column > 0)
            {
                line += "   ";
            }
            // Each side is asked, as the world's filter does.
            const bool collides =
                bodies[row]->canCollide(bodies[column]) && bodies[column]->canCollide(bodies[row]);
            line += collides ? "x" : ".";
        }
        EXPECT_EQ(line, expected[row]) << kinds[row].name;
    }
}

TEST_F(PhysicalObjectTest, ShapesAreSizedFromTheOwnersBox)
{
    GameObject* owner = Place("wall", 100, 200, 300, 100);
    PhysicalObject box(&m_world, owner, Rules::DECOR);
    const auto* polygon = static_cast<const b2PolygonShape*>(box.getShape()->GetShape());
    ASSERT_EQ(polygon->m_type, b2Shape::e_polygon);
    EXPECT_FLOAT_EQ(polygon->m_vertices[2].x, 1.5f);
    EXPECT_FLOAT_EQ(polygon->m_vertices[2].y, 0.5f);
    EXPECT_FLOAT_EQ(box.getRadius(), 150.0f);
    EXPECT_FLOAT_EQ(box.getPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(box.getPosition().y, 200.0f);
    EXPECT_FALSE(box.isAwake()) << "bodies start asleep";

    PhysicalObject circle(&m_world, owner, Rules::MONSTER);
    EXPECT_FLOAT_EQ(circle.getShape()->GetShape()->m_radius, 1.5f);
    EXPECT_TRUE(circle.getBody()->IsFixedRotation());

    PhysicalObject none(&m_world, nullptr, Rules::MONSTER);
    EXPECT_EQ(none.getBody(), nullptr);
    none.pin();
    none.setPosition(1, 1);
    EXPECT_FALSE(none.canCollide(&circle));
}

TEST_F(PhysicalObjectTest, PinningTakesTheMassAwayUntilTheOnlyUnpin)
{
    PhysicalObject* body = Body("runner", Rules::PROJECTILE);
    const float mass = body->getBody()->GetMass();
    EXPECT_GT(mass, 0.0f);
    body->pin();
    body->pin();
    EXPECT_EQ(body->getBody()->GetMass(), 0.0f);
    body->setLinearVelocity(5, 0);
    m_world.update(100);
    EXPECT_FLOAT_EQ(body->getPosition().x, 0.0f) << "a pinned body moves only by the game";
    body->unpin();
    EXPECT_FLOAT_EQ(body->getBody()->GetMass(), mass);
    EXPECT_TRUE(body->isAwake());

    body->sleepNow();
    body->setLinearVelocity(0, 0);
    EXPECT_FALSE(body->isAwake()) << "a zero velocity does not wake the body";
}

TEST_F(PhysicalObjectTest, DisablingAndEnablingRestoresTheConstructionFilter)
{
    PhysicalObject* body = Body("guard", Rules::MONSTER);
    const auto filter = [&]
    {
        const b2Filter& f = body->getShape()->GetFilterData();
        return std::to_string(f.groupIndex) + "/" + std::to_string(f.categoryBits) + "/" +
               std::to_string(f.maskBits);
    };
    body->setFilter(-7, 0x0100, 0x0001, false);
    EXPECT_EQ(filter(), "-7/256/1");
    body->disableFilter();
    EXPECT_EQ(filter(), "0/0/0");
    EXPECT_TRUE(body->isFilterDisabled());
    body->enableFilter();
    EXPECT_EQ(filter(), "2/16/3391");
    body->setFilter(-7, 0x0100, 0x0001, false);
    body->resetFilter();
    EXPECT_EQ(filter(), "2/16/3391");

    // The owner's enable state switches the filter.
    PhysicalObject* other = Body("rival", Rules::MONSTER);
    EXPECT_TRUE(body->canCollide(other));
    other->GetOwner()->SetEnable(false);
    EXPECT_FALSE(body->canCollide(other));
    other->GetOwner()->SetEnable(true);
    EXPECT_TRUE(body->canCollide(other));
}

TEST_F(PhysicalObjectTest, InvisibleOwnersAndCharacterStatesNarrowTheTest)
{
    PhysicalObject* wall = Body("wall", Rules::COLMAP);
    PhysicalObject* crate = Body("crate", Rules::DECOR);
    PhysicalObject* arrow = Body("arrow", Rules::PROJECTILE);
    EventCharacter* orc = Place<EventCharacter>("orc", 0, 0, 100, 100);
    SetAIRow(*orc, SampleAI::MELEE);
    orc->InitPhysicalObject();
    PhysicalObject* orcBody = orc->GetPhysicalObject();
    EventCharacter* troll = Place<EventCharacter>("troll", 0, 0, 100, 100);
    SetAIRow(*troll, SampleAI::MELEE);
    troll->InitPhysicalObject();
    PhysicalObject* trollBody = troll->GetPhysicalObject();
    struct Case
    {
        const char* name;
        bool limbus;
        bool knockedBack;
        bool meetsWall;
        bool meetsCrate;
        bool meetsArrow;
        bool meetsMonster;
    };
    for (const Case& c : {Case{"standing", false, false, true, true, true, true},
                          Case{"knocked back", false, true, true, true, false, false},
                          Case{"in limbus", true, false, false, false, false, false}})
    {
        orc->GetStateMachine()._SetState(c.limbus        ? CharStateMachine::STATE_LIMBUS
                                         : c.knockedBack ? CharStateMachine::STATE_KNOCKED_BACK
                                                         : CharStateMachine::STATE_IDLE,
                                         -1, nullptr);
        EXPECT_EQ(orcBody->canCollide(wall), c.meetsWall) << c.name;
        EXPECT_EQ(orcBody->canCollide(crate), c.meetsCrate) << c.name;
        EXPECT_EQ(orcBody->canCollide(arrow), c.meetsArrow) << c.name;
        EXPECT_EQ(orcBody->canCollide(trollBody), c.meetsMonster) << c.name;
    }
    crate->GetOwner()->SetVisible(false);
    EXPECT_FALSE(wall->canCollide(crate)) << "an invisible owner meets nothing";
}

TEST_F(PhysicalObjectTest, CharacterContactsBecomeAIEvents)
{
    EventCharacter* hero = Place<EventCharacter>("hero", 0, 0, 100, 100);
    SetAIRow(*hero, SampleAI::PLAYER);
    hero->InitPhysicalObject();
    GameObject* pillar = Place("pillar", 100, 0, 100, 100);
    Attach(pillar, Rules::DECOR);
    auto* body = static_cast<POCharacter*>(hero->GetPhysicalObject());
    ASSERT_NE(body, nullptr);
    PhysicalBaseObject* other = pillar->GetPhysicalObject();
    Point2D<float> at(0.5f, 0);
    body->onCollisionBegins(other, at, true);
    body->onCollisionBegins(other, at, false);
    body->onCollisionPersists(other, at, true);
    body->onCollisionPersists(other, at, false);
    body->onCollisionEnds(other, at, true);
    body->onCollisionEnds(other, at, false);
    ASSERT_EQ(hero->m_events.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(hero->m_events[i].id, 55 + static_cast<int>(i));
        EXPECT_EQ(hero->m_events[i].other, pillar);
    }
}

TEST_F(PhysicalObjectTest, CharactersGetTheBodyOfTheirFirstMatchingKind)
{
    struct Case
    {
        const char* name;
        std::int32_t ai;
        bool isStatic;
        std::uint16_t category;
    };
    for (const Case& c : {
             Case{"invisible man", SampleAI::INVISIBLE_MAN, false, Rules::CAT_FAERIE},
             Case{"static monster", SampleAI::MELEE, true, Rules::CAT_DECOR},
             Case{"villager", SampleAI::VILLAGER, false, Rules::CAT_VILLAGER},
             Case{"merchant", SampleAI::MERCHANT, false, Rules::CAT_VILLAGER},
             Case{"player", SampleAI::PLAYER, false, Rules::CAT_PLAYER},
             Case{"summoned", SampleAI::SUMMONED, false, Rules::CAT_FOLLOWER},
             Case{"follower", SampleAI::FOLLOWER, false, Rules::CAT_FOLLOWER},
             Case{"faerie", SampleAI::FAIRY, false, Rules::CAT_FAERIE},
             Case{"monster", SampleAI::MELEE, false, Rules::CAT_MONSTER},
         })
    {
        auto* character = Place<EventCharacter>(c.name, 0, 0, 100, 100);
        SetAIRow(*character, c.ai);
        character->SetStatic(c.isStatic);
        character->InitPhysicalObject();
        PhysicalObject* body = character->GetPhysicalObject();
        ASSERT_NE(body, nullptr) << c.name;
        EXPECT_EQ(body->getShape()->GetFilterData().categoryBits, c.category) << c.name;
        EXPECT_EQ(body->getBody()->GetMass(), 0.0f) << c.name << " is pinned";
    }
    auto* nobody = Place<EventCharacter>("nobody", 0, 0, 100, 100);
    SetAIRow(*nobody, SampleAI::UNDECIDED);
    nobody->InitPhysicalObject();
    EXPECT_EQ(nobody->GetPhysicalObject(), nullptr);
}

}  // namespace

namespace
{

/// An item drop that can be picked up and records who touched it.
class LoggingItem : public ItemObject
{
public:
    bool IsInteractive(GameObject*) const override { return m_pickable; }
    void OnCollisionBegins(Character* character) override
    {
        m_log.push_back("begins " + character->GetName());
    }
    void OnCollisionEnds(Character* character) override
    {
        m_log.push_back("ends " + character->GetName());
    }
    bool m_pickable = true;
    std::vector<std::string> m_log;
};

TEST_F(PhysicalObjectTest, AnItemDropHearsOfThePlayersWhoWalkOverIt)
{
    auto* item = Place<LoggingItem>("potion", 0, 0, 40, 40);
    item->SetPhysicalObject(std::make_unique<POItem>(&m_world, item), false);
    auto* hero = Place<EventCharacter>("hero", 200, 0, 100, 100);
    SetAIRow(*hero, SampleAI::PLAYER);
    hero->InitPhysicalObject();
    hero->GetPhysicalObject()->unpin();
    hero->GetPhysicalObject()->setLinearVelocity(-10, 0);
    for (int i = 0; i < 60 && item->m_log.size() < 2; ++i)
    {
        m_world.update(16);
    }
    EXPECT_EQ(item->m_log, (std::vector<std::string>{"begins hero", "ends hero"}));

    item->m_pickable = false;
    item->m_log.clear();
    hero->GetPhysicalObject()->setPosition(0, 0);
    hero->GetPhysicalObject()->setLinearVelocity(0, 0);
    hero->GetPhysicalObject()->wakeUp();
    m_world.update(16);
    EXPECT_TRUE(item->m_log.empty()) << "an item that cannot be picked up ignores contacts";
}

}  // namespace
