// Item drops over the sample bundle's rows in a physics world: the pool and its recycling, the
// pick-up rules, walking over a drop, and the loot of a kill.
#include "Game/Items/ItemObject.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Data/Text/DesignDataSheetList.h"
#include "Data/Text/StringManager.h"
#include "Game/Items/ItemManager.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Online/messages/GameMessages.h"
#include "Utils/Random.h"
#include "support/CharacterRows.h"
#include "support/ItemDrops.h"
#include "support/NavigationScene.h"
#include "support/SampleBundle.h"
#include "support/ZoneWorld.h"

#include "Netlink/CMessaging.h"
#include "Netlink/COnline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

using testing_support::AddStack;
using testing_support::ScopedDropPool;

class ItemObjectTest : public ZoneWorld
{
protected:
    ItemObjectTest()
    {
        Application& app = Singleton<Application>::s_inst;
        app.m_dt = 16;
        m_strings.SetResourceOpener(&OpenBundleFile);
        app.m_stringManager = &m_strings;
        m_savedSettings = app.m_settings;
        app.m_settings = &m_settings;
        m_settings._initSettings(false);
        m_hero = Walker("hero", 0, 0, true);
        m_ally = Walker("ally", 0, 500, true);
        m_goblin = Walker("goblin", 0, -500, false);
        SetLocal(m_hero);
        static_cast<void>(AddRemotePlayer(m_players, m_ally, 2));
    }
    ~ItemObjectTest() override
    {
        Application& app = Singleton<Application>::s_inst;
        app.m_settings = m_savedSettings;
        app.m_stringManager = nullptr;
        app.m_dt = 0;
    }

    /// One stack put into a drop at (300, 0) by dropper (a character's drop: its delay runs).
    ItemObject* Drop(const char* item, int quantity, int powers, int value, Character* owner,
                     GameObject* dropper)
    {
        ItemInventory stack;
        (void)AddStack(stack, item, quantity, powers, value);
        ItemObject* drop = m_pool.Pool().Spawn(stack, 0, dropper, {300, 0, 0}, {300, 0, 0}, owner);
        if (drop != nullptr && dropper->IsCharacter())
        {
            drop->m_droppingPlayer = ItemObject::PlayerIndexOf(*static_cast<Character*>(dropper));
            drop->m_pickUpDelayMs = ItemObject::DROPPER_DELAY_MS;
        }
        return drop;
    }

    /// The bundle's texts in English, for the status lines.
    DesignDataSheetList m_sheets;
    StringManager m_strings{&m_sheets};
    SavegameManager m_settings;
    SavegameManager* m_savedSettings = nullptr;
    Character* m_hero = nullptr;
    Character* m_ally = nullptr;
    Character* m_goblin = nullptr;
    ScopedDropPool m_pool;
};

TEST_F(ItemObjectTest, ThePoolHoldsFiveHiddenDropsPerCategoryAndASixthMergesTheOldest)
{
    const auto& categories = m_pool.Pool().GetCategories();
    ASSERT_EQ(categories.size(), Arrays::ItemAudioVisualTable::size);
    EXPECT_EQ(categories[2].drops[4].object.GetObject()->GetName(), "ItemObject_02_04");
    EXPECT_TRUE(ScopedDropPool::Active().empty());
    const auto* first = static_cast<ItemObject*>(categories[2].drops[0].object.GetObject());
    EXPECT_FALSE(first->IsVisible());
    EXPECT_EQ(first->GetCategory(), 2);
    EXPECT_EQ(first->GetSpeed(), ItemObject::POOLED_SPEED);

    // Six potion stacks of 1 to 6 pieces: the sixth takes the first drop and its potion.
    ItemInventory potions;
    potions.m_unlimited = true;
    for (int quantity = 1; quantity <= 6; ++quantity)
    {
        (void)AddStack(potions, "Potion0", quantity);
    }
    std::vector<ItemObject*> spawned;
    while (potions.GetNumItems() > 0)
    {
        spawned.push_back(m_pool.Pool().Spawn(potions, 0, m_goblin, {0, 0, 0}, {0, 0, 0}, nullptr));
        ASSERT_NE(spawned.back(), nullptr);
    }
    EXPECT_EQ(spawned[5], spawned[0]) << "the oldest drop is recycled";
    EXPECT_EQ(ScopedDropPool::Active().size(), 5u);
    int pieces = 0;
    for (int i = 0; i < spawned[5]->GetNumItems(); ++i)
    {
        pieces += spawned[5]->GetItem(i)->GetQty();
    }
    EXPECT_EQ(pieces, 7) << "the first drop's potion joined the sixth instead of vanishing";
    EXPECT_TRUE(spawned[1]->IsVisible());
    ASSERT_NE(spawned[1]->GetPhysicalObject(), nullptr) << "a sensor while it lies";

    m_pool.Pool().DeSpawn(spawned[1]);
    EXPECT_FALSE(spawned[1]->IsVisible());
    EXPECT_EQ(spawned[1]->GetNumItems(), 0);
    EXPECT_EQ(spawned[1]->GetPhysicalObject(), nullptr);
    EXPECT_EQ(ScopedDropPool::Active().size(), 4u);
}

TEST_F(ItemObjectTest, PickUpRules)
{
    const long long keyStacks = ItemInventory::MAX_STACKS;
    constexpr long long NO_CAP = ItemInventory::GOLD_CAP;
    const struct
    {
        const char* name;
        const char* item;
        int quantity;
        int powers;
        const char* picker;
        const char* owner;
        const char* dropper;
        int delayLeftMs;
        int autoTransmute;
        bool fullInventory;
        // The picker holds 3 potions under this limit (-1 none) and may carry this much gold.
        int potionCap;
        long long goldCap;
        // Outcome: the drop emptied, the picker's gold gained and potions held, the status texts
        // queued and the last one's words when the picker was refused.
        bool taken;
        long long gold;
        int potions;
        int statuses;
        const char* refusal = nullptr;
    } cases[] = {
        {"anybody's sword", "Sword_Rusty", 1, 0, "hero", "", "goblin", 0, 0, false, -1, NO_CAP,
         true, 0, 3, 1},
        {"the ally's sword, for the hero", "Sword_Rusty", 1, 0, "hero", "ally", "goblin", 0, 0,
         false, -1, NO_CAP, false, 0, 3, 0},
        {"the hero's sword, for the hero", "Sword_Rusty", 1, 0, "hero", "hero", "goblin", 0, 0,
         false, -1, NO_CAP, true, 0, 3, 1},
        {"a monster", "Sword_Rusty", 1, 0, "goblin", "", "goblin", 0, 0, false, -1, NO_CAP, false,
         0, 3, 0},
        {"its dropper within 5000 ms", "Sword_Rusty", 1, 0, "hero", "", "hero", 4000, 0, false, -1,
         NO_CAP, false, 0, 3, 0},
        {"another player at once", "Sword_Rusty", 1, 0, "ally", "", "hero", 4000, 0, false, -1,
         NO_CAP, true, 0, 3, 0},
        {"its dropper after 5000 ms", "Sword_Rusty", 1, 0, "hero", "", "hero", 0, 0, false, -1,
         NO_CAP, true, 0, 3, 1},
        {"1 power under AutoTransmute 2, full", "Sword_Rusty", 1, 1, "hero", "", "goblin", 0, 2,
         true, -1, NO_CAP, true, 40, 3, 2},
        {"1 power under AutoTransmute 1, full", "Sword_Rusty", 1, 1, "hero", "", "goblin", 0, 1,
         true, -1, NO_CAP, false, 0, 3, 1, "Your inventory is full."},
        {"gold with a full inventory", "Gold", 25, 0, "hero", "", "goblin", 0, 0, true, -1, NO_CAP,
         true, 40, 3, 1},
        // What the inventory cannot hold stays in the drop, and the status line says why.
        {"a ruby with a full inventory", "Gem_Ruby", 1, 0, "hero", "", "goblin", 0, 0, true, -1,
         NO_CAP, false, 0, 3, 1, "Your inventory is full."},
        {"gold beyond the gold cap", "Gold", 25, 0, "hero", "", "goblin", 0, 0, false, -1, 10,
         false, 10, 3, 1, "You cannot carry more gold."},
        {"a potion at the potion limit", "Potion0", 1, 0, "hero", "", "goblin", 0, 0, false, 3,
         NO_CAP, false, 0, 3, 1, "You cannot carry more potions."},
        {"three potions with room for one", "Potion0", 3, 0, "hero", "", "goblin", 0, 0, false, 4,
         NO_CAP, false, 0, 4, 1, "You cannot carry more potions."},
        {"a potion below the limit", "Potion0", 1, 0, "hero", "", "goblin", 0, 0, false, 4, NO_CAP,
         true, 0, 4, 1},
    };
    for (const auto& c : cases)
    {
        auto* picker =
            static_cast<Character*>(m_manager.GetObjectByName(c.picker, -1, false).GetObject());
        picker->RemoveAllItems();
        picker->m_potionCap = c.potionCap;
        picker->m_goldCap = c.goldCap;
        (void)AddStack(*picker, "Potion0", 3);
        for (long long n = c.fullInventory ? picker->GetNumItems() : keyStacks; n < keyStacks; ++n)
        {
            (void)AddStack(*picker, "Key_Cellar");
        }
        ASSERT_EQ(picker->IsInventoryFull(), c.fullInventory) << c.name;
        m_settings.setOption("AutoTransmute", c.autoTransmute);
        ScopedDropPool::Statuses().FlushEnqueuedMessages(0);
        auto* owner =
            c.owner[0] != '\0'
                ? static_cast<Character*>(m_manager.GetObjectByName(c.owner, -1, false).GetObject())
                : nullptr;
        auto* dropper =
            static_cast<GameObject*>(m_manager.GetObjectByName(c.dropper, -1, false).GetObject());
        ItemObject* drop = Drop(c.item, c.quantity, c.powers, 40, owner, dropper);
        ASSERT_NE(drop, nullptr) << c.name;
        drop->m_pickUpDelayMs = c.dropper == std::string("hero") ? c.delayLeftMs : -1;
        const long long goldBefore = picker->GetGold();
        const int stacksBefore = picker->GetNumItems();

        drop->Interact(picker);
        EXPECT_EQ(drop->GetNumItems() == 0, c.taken) << c.name;
        EXPECT_EQ(drop->IsVisible(), !c.taken) << c.name << ": an emptied drop goes back";
        EXPECT_EQ(picker->GetGold() - goldBefore, c.gold) << c.name;
        EXPECT_EQ(picker->GetNumPotions(), c.potions) << c.name;
        EXPECT_LE(picker->GetNumItems(), std::max<int>(stacksBefore, ItemInventory::MAX_STACKS))
            << c.name << ": a full bag takes no new stack";
        EXPECT_EQ(ScopedDropPool::Statuses().GetCount(0), c.statuses) << c.name;
        if (c.refusal != nullptr)
        {
            const std::vector<std::string> texts = ScopedDropPool::StatusTexts();
            EXPECT_EQ(texts.empty() ? "" : texts.back(), c.refusal) << c.name;
        }
        picker->m_goldCap = NO_CAP;
        m_pool.Pool().DeSpawn(drop);
    }
}

TEST_F(ItemObjectTest, TheLocalPlayersStatusNamesTheItemInItsQualityColour)
{
    ItemObject* drop = Drop("Sword_Rusty", 1, 0, 40, nullptr, m_goblin);
    ASSERT_NE(drop, nullptr);
    const std::string name = drop->GetItem(0)->GetName();
    drop->Interact(m_hero);
    const std::vector<std::string> texts = ScopedDropPool::StatusTexts();
    ASSERT_EQ(texts.size(), 1u);
    const std::uint32_t colour =
        Arrays::FontPalette::members[ItemInstance::GetFontDef(0)].textcolor;
    char hex[16];
    std::snprintf(hex, sizeof(hex), "%x", static_cast<unsigned>(colour));
    EXPECT_EQ(texts[0], "<font color=\"#" + std::string(hex) + "\">" + name + "</font>");
    EXPECT_EQ(m_hero->PROPS_Get(223), 1) << "picked-up drops counted";
    EXPECT_EQ(m_hero->GetNumItems(), 1);
}

TEST_F(ItemObjectTest, OnlineAPickUpTellsTheOthersWhichDropWasTaken)
{
    ASSERT_TRUE(RegisterGameMessages());
    CMessaging::Get()->ResetQueues(true);
    ItemObject* drop = Drop("Sword_Rusty", 1, 0, 40, nullptr, m_goblin);
    ASSERT_NE(drop, nullptr);
    drop->m_networkId = 321;
    m_hero->m_networkId = 0x103;
    GetOnline()->SetIsOnlineGame(true);
    drop->Interact(m_hero);
    GetOnline()->SetIsOnlineGame(false);
    EXPECT_EQ(drop->GetNumItems(), 0);
    ASSERT_EQ(CMessaging::Get()->GetSendQueueSize(), 1u);
    const auto* sent =
        static_cast<const CMsgControllerAction*>(CMessaging::Get()->GetQueuedMessage(0));
    EXPECT_STREQ(sent->GetTypeName(), "CMsgControllerAction");
    EXPECT_EQ(sent->m_record.type, CMsgControllerAction::ACTION_USE_OOI);
    EXPECT_EQ(sent->m_record.parameter, 321) << "the drop's network id";
    EXPECT_EQ(sent->m_record.sender, 0x03) << "the picker's, low 8 bits";
    CMessaging::Get()->ResetQueues(true);
}

TEST_F(ItemObjectTest, WalkingOverADropPicksItUp)
{
    ItemObject* drop = Drop("Sword_Rusty", 1, 0, 40, nullptr, m_goblin);
    ASSERT_NE(drop, nullptr);
    // Idle, the hero follows its destination; this world does not run characters' own updates,
    // so each frame refreshes its walking as that update would.
    m_hero->SM_SetIdleState(false);
    EXPECT_TRUE(testing_support::WalkOver(
        *m_hero, drop->GetPosition(),
        [this]
        {
            m_hero->UpdatePath();
            m_level.UpdateRunning();
        },
        [drop] { return drop->GetNumItems() == 0; }));
    EXPECT_EQ(m_hero->GetNumItems(), 1) << "the sword is the hero's";
    EXPECT_FALSE(drop->IsVisible());
}

TEST_F(ItemObjectTest, ACharacterThatMayNotTakeADropNeverCrowdsOutOneThatMay)
{
    // The hero, and in the same frame a monster or another player, walk onto the hero's drop:
    // whoever touched it last, the hero takes it.
    for (Character* other : {m_goblin, m_ally})
    {
        ItemObject* drop = Drop("Sword_Rusty", 1, 0, 40, m_hero, m_goblin);
        ASSERT_NE(drop, nullptr);
        m_hero->RemoveAllItems();
        for (Character* walker : {m_hero, other})
        {
            walker->SM_SetIdleState(false);
            walker->SetDestination(walker->GetPosition() + Point3D<float>(0.0f, 400.0f, 0.0f));
            walker->UpdatePath();
            ASSERT_TRUE(walker->IsMoving()) << walker->GetName();
        }
        drop->OnCollisionBegins(m_hero);
        drop->OnCollisionBegins(other);
        drop->Update();
        EXPECT_EQ(drop->GetNumItems(), 0) << other->GetName();
        EXPECT_EQ(m_hero->GetNumItems(), 1) << other->GetName();
        m_pool.Pool().DeSpawn(drop);
    }
}

TEST_F(ItemObjectTest, AKillDropsLootOnlyForPlayersAndBosses)
{
    const int loot = Arrays::GetMemberIDByString<Arrays::LootTable>("Quest_Reward");
    const struct
    {
        const char* name;
        int dropperAI;
        Character* killer;
        bool drops;
    } cases[] = {
        {"a monster killed by the hero", SampleAI::MELEE, m_hero, true},
        {"a monster killed by a monster", SampleAI::MELEE, m_goblin, false},
        {"a monster killed by nobody", SampleAI::MELEE, nullptr, false},
        {"a boss killed by a monster", SampleAI::BOSS, m_goblin, true},
        {"a mini-boss killed by nobody", SampleAI::MINI_BOSS, nullptr, true},
    };
    for (const auto& c : cases)
    {
        Character* dropper = Walker(c.name, 1000, 1000, false);
        SetAIRow(*dropper, c.dropperAI);
        Random::s_seed = 7;
        ItemObject::DropLootTable(loot, dropper, c.killer, -1, false);
        EXPECT_EQ(!ScopedDropPool::Active().empty(), c.drops) << c.name;
        for (ItemObject* drop : ScopedDropPool::Active())
        {
            m_pool.Pool().DeSpawn(drop);
        }
        dropper->Delete();
        m_manager.Update(1.0f);
    }
}

TEST_F(ItemObjectTest, DroppingAnInventoryEndsAtAStackWithoutADrop)
{
    ItemInventory bag;
    (void)AddStack(bag, "Sword_Rusty");
    (void)AddStack(bag, "Gem_Ruby");
    (void)AddStack(bag, "Helm_Iron");
    const int gem = Arrays::GetMemberIDByString<Arrays::ItemTable>("Gem_Ruby");
    std::int32_t& category = Arrays::ItemTable::members[gem].AudioVisualID;
    const std::int32_t saved = category;
    category = 99;
    ItemObject::DropInventory(bag, m_hero, m_goblin, nullptr);
    category = saved;
    ASSERT_EQ(bag.GetNumItems(), 2) << "the sword dropped, the gem and what follows stay";
    EXPECT_EQ(bag.GetItem(0)->GetItemId(), gem);
    ASSERT_EQ(ScopedDropPool::Active().size(), 1u);
    const ItemObject* sword = ScopedDropPool::Active().front();
    EXPECT_EQ(sword->m_droppingPlayer, 0);
    EXPECT_EQ(sword->m_pickUpDelayMs, ItemObject::DROPPER_DELAY_MS);

    m_pool.Pool().Flush();
    ItemObject::DropInventory(bag, m_hero, nullptr, nullptr);
    EXPECT_EQ(bag.GetNumItems(), 2) << "no pool: nothing dropped, the loop ends";
}

/// Where a drawn drop spot lies: on the hall's floor (0..400 x 0..400), on the pool west of it
/// (-300..0 x 0..400), or beside both.
enum class Lies
{
    IN_THE_HALL,
    IN_THE_POOL,
    BESIDE
};

Lies Where(const Point3D<float>& spot)
{
    if (spot.y < 0 || spot.y > 400 || spot.x < -300 || spot.x > 400)
    {
        return Lies::BESIDE;
    }
    return spot.x >= 0 ? Lies::IN_THE_HALL : Lies::IN_THE_POOL;
}

/// The first seed from 1 on whose drawn drop spot of dropper (toward toward) lies where; 0 when
/// none of the first 1000.
std::uint32_t SeedDrawing(const GameObject& dropper, const GameObject* toward, Lies where)
{
    for (std::uint32_t seed = 1; seed <= 1000; ++seed)
    {
        Random::s_seed = seed;
        if (Where(ItemObject::_GetRandomDropPos(dropper, toward)) == where)
        {
            return seed;
        }
    }
    return 0;
}

TEST_F(ItemObjectTest, ADropDrawnBesideTheFloorsLandsJustInsideTheNearestOne)
{
    // A floor a little above the droppers, as a floor's mesh often lies.
    testing_support::NavigationScene scene;
    ferrix::scene::ISceneNode* model = scene.Model();
    scene.AddFloor(model, "floor_hall", {{0, 0, 400, 400, 10, 200}});
    scene.AddFloor(model, "floor_pool", {{-300, 0, 0, 400, 10, 200}}, "floortypes=water hole");
    ASSERT_NE(Singleton<PFWorld>::s_inst.LoadRoom(model, 0, "hall"), nullptr);
    struct Case
    {
        const char* what;
        float x, y;
        bool toward;
        Lies drawn;
    };
    const Case cases[] = {
        {"around a dropper at the east edge, beside the floors", 390, 200, false, Lies::BESIDE},
        {"ahead of a dropper at the north edge, beside the floors", 200, 390, true, Lies::BESIDE},
        {"around a dropper at the south-east corner, beside the floors", 390, 10, false,
         Lies::BESIDE},
        {"around a dropper at the west edge, in the pool it may not walk", 10, 200, false,
         Lies::IN_THE_POOL},
        {"around a dropper in the middle, in the hall", 200, 200, false, Lies::IN_THE_HALL},
    };
    for (const Case& c : cases)
    {
        Move(m_goblin, c.x, c.y);
        Move(m_ally, c.x, c.y + 500);
        const GameObject* toward = c.toward ? m_ally : nullptr;
        const std::uint32_t seed = SeedDrawing(*m_goblin, toward, c.drawn);
        ASSERT_NE(seed, 0u) << c.what;
        Random::s_seed = seed;
        const Point3D<float> drawn = ItemObject::_GetRandomDropPos(*m_goblin, toward);
        const std::uint32_t after = Random::s_seed;
        ItemInventory bag;
        (void)AddStack(bag, "Sword_Rusty");
        Random::s_seed = seed;
        ItemObject::DropInventory(bag, m_goblin, c.toward ? m_ally : nullptr, nullptr);
        EXPECT_EQ(Random::s_seed, after) << c.what << ": the same two draws";
        ASSERT_EQ(ScopedDropPool::Active().size(), 1u) << c.what;
        ItemObject* drop = ScopedDropPool::Active().front();
        const Point3D<float> spot = drop->GetDestination();
        if (c.drawn == Lies::IN_THE_HALL)
        {
            EXPECT_EQ(spot, drawn) << c.what << ": kept as drawn";
        }
        else
        {
            // Inside the floor, no farther from its point nearest to the drawn spot than the
            // inset for the drop's box.
            const ferrix::core::aabbox3d<float>& box = drop->GetRelativeAABB();
            const float inset = std::hypot(std::max(-box.minEdge.x, box.maxEdge.x),
                                           std::max(-box.minEdge.y, box.maxEdge.y)) +
                                PFWorld::NEAREST_FLOOR_INSET;
            const float nearestX = std::clamp(drawn.x, 0.0f, 400.0f);
            const float nearestY = std::clamp(drawn.y, 0.0f, 400.0f);
            const float moved = std::hypot(spot.x - nearestX, spot.y - nearestY);
            EXPECT_LE(moved, inset + 0.01f) << c.what << ": drawn " << drawn.x << " " << drawn.y;
            EXPECT_GE(moved, 1.0f) << c.what << ": not on the edge";
            EXPECT_EQ(Where(spot), Lies::IN_THE_HALL) << c.what << ": " << spot.x << " " << spot.y;
        }
        for (int frame = 0; frame < 120 && !drop->IsAtDestination(); ++frame)
        {
            m_level.UpdateRunning();
        }
        ASSERT_TRUE(drop->IsAtDestination()) << c.what;
        const Point3D<float> landed = drop->GetPosition();
        EXPECT_EQ(Where(landed), Lies::IN_THE_HALL)
            << c.what << ": landed at " << landed.x << " " << landed.y;
        m_pool.Pool().DeSpawn(drop);
    }

    // Without a navigation world the drawn spot stands.
    Singleton<PFWorld>::s_inst.Flush();
    Move(m_goblin, 390, 200);
    const std::uint32_t seed = SeedDrawing(*m_goblin, nullptr, Lies::BESIDE);
    Random::s_seed = seed;
    const Point3D<float> drawn = ItemObject::_GetRandomDropPos(*m_goblin, nullptr);
    ItemInventory bag;
    (void)AddStack(bag, "Sword_Rusty");
    Random::s_seed = seed;
    ItemObject::DropInventory(bag, m_goblin, nullptr, nullptr);
    ASSERT_EQ(ScopedDropPool::Active().size(), 1u);
    EXPECT_EQ(ScopedDropPool::Active().front()->GetDestination(), drawn);
}

}  // namespace
