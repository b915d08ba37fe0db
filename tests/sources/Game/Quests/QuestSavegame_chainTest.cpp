// The elder's quest chain of the sample bundle, played in the running game on a real OpenGL ES
// 2.0 context: a word with the elder in the hub, the spider of the crypt killed by the hero's
// controller, the ruby it leaves picked up by walking over it and brought back. Between the
// levels the hero's quests travel as the packed records the player save writes. Each quest moves
// through its states, its rewards arrive, its messages reach the HUD's dialog queue, and the hub's
// game event of the first word starts its level script.
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Menus/MenuMessageManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/Quests/GameEvent.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestSavegame.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/StreamBuffer.h"
#include "support/ItemDrops.h"
#include "support/LevelGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

namespace
{

class QuestChainTest : public LevelGame
{
protected:
    void SetUp() override
    {
        // The dialog queue outlives the tests of this process.
        Singleton<MenuMessageManager<DialogMsg, 1>>::s_inst.FlushEnqueuedMessages(0);
        ASSERT_TRUE(StartToFirstMenu());
        ASSERT_TRUE(StartLevel("hub_village.mlx"));
        m_hero = LocalPlayerCharacter(App().m_playerManager, true);
        ASSERT_NE(m_hero, nullptr);
        ASSERT_NE(m_hero->SG_GetQuests(), nullptr);
    }

    static Character* Named(const char* name)
    {
        for (Character* c : ObjectManager::GetInstance()->GetCharacters())
        {
            if (c->GetName() == name)
            {
                return c;
            }
        }
        return nullptr;
    }
    Quest* QuestNamed(const char* name)
    {
        return m_hero->SG_GetQuests()->SG_GetQuestByName(name, -1);
    }
    /// Frames until done holds (at most limit); the dialog messages queued meanwhile are kept,
    /// and each frame the front one has been read (a script waiting for the dialogue goes on).
    bool FramesUntil(const std::function<bool()>& done, int limit)
    {
        for (int frame = 0; frame < limit && !done(); ++frame)
        {
            Frame();
            auto& dialogs = Singleton<MenuMessageManager<DialogMsg, 1>>::s_inst;
            for (int i = 0; i < dialogs.GetCount(0); ++i)
            {
                const DialogMsg* message = dialogs.GetMessage(0, i);
                m_dialogs.insert(message->title + " | " + message->message);
            }
            dialogs.SkipEnqueuedMessage(0, true);
        }
        return done();
    }
    /// Once the hub's arrival cut scene has let the hero go, the hero steps up to the character
    /// named name and talks to it.
    void TalkTo(const char* name)
    {
        const int intro = ScriptManager::s_inst.GetIDFromName("Intro", false);
        ASSERT_TRUE(
            FramesUntil([&] { return !ScriptManager::s_inst.IsScriptRunning(intro); }, 300));
        Character* npc = Named(name);
        ASSERT_NE(npc, nullptr) << name;
        m_hero->SetPosition(npc->GetPosition() + Point3D<float>(60.0f, 0.0f, 0.0f), true);
        // The controller's use command aims the hero's AI at the character, which talks to it.
        m_hero->GetController()->Cmd_UseOOI(npc);
    }
    /// Starts level name and hands the new hero the old one's quests, packed and unpacked as the
    /// player's save carries them, and its rubies (the save's inventory part stands in here).
    void CarryTo(const char* name)
    {
        StreamBuffer carried;
        m_hero->SG_GetQuests()->SaveQuests(&carried);
        const int rubyRow = Arrays::GetMemberIDByString<Arrays::ItemTable>("Gem_Ruby");
        const ItemInstance* ruby = m_hero->FindItem(rubyRow);
        const int rubies = ruby != nullptr ? ruby->GetQty() : 0;
        ASSERT_TRUE(StartLevel(name));
        m_hero = LocalPlayerCharacter(App().m_playerManager, true);
        ASSERT_NE(m_hero, nullptr);
        ASSERT_TRUE(m_hero->SG_GetQuests()->LoadQuests(&carried));
        m_hero->SG_GetQuests()->CompileQuests(true);
        if (rubies > 0)
        {
            ASSERT_GE(testing_support::AddStack(*m_hero, "Gem_Ruby", rubies), 0);
        }
    }
    static int Started(const char* script)
    {
        const int id = ScriptManager::s_inst.GetIDFromName(script, false);
        const auto& starts = ScriptManager::s_inst.GetStarts();
        return static_cast<int>(std::count_if(starts.begin(), starts.end(),
                                              [&](const ScriptManager::Start& s)
                                              { return s.script == id; }));
    }

    Character* m_hero = nullptr;
    std::set<std::string> m_dialogs;
};

TEST_F(QuestChainTest, TheEldersChainRunsFromTheHubToTheCryptAndBack)
{
    // ---- The elder's worry, in the hub ----
    Quest* worry = QuestNamed("Q_EldersWorry");
    ASSERT_NE(worry, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return worry->GetState() == Quest::Active; }, 30))
        << worry->DBG_GetCurrentStateName();
    EXPECT_EQ(m_hero->SG_GetQuests()->SG_GetCurrentQuest(-1), worry->GetId());
    const long long gold = m_hero->GetGold();
    TalkTo("elder");
    ASSERT_TRUE(FramesUntil([&] { return worry->GetState() == Quest::PostClosed; }, 300))
        << worry->DBG_GetCurrentStateName();
    EXPECT_EQ(m_hero->GetGold(), gold + 50) << "its gold";
    EXPECT_EQ(m_dialogs.count("New quest | Elder Brann wants a word with you."), 1u);
    EXPECT_EQ(m_dialogs.count("Elder Brann wants a word with you. | 50 gold"), 1u);
    EXPECT_TRUE(std::any_of(m_dialogs.begin(), m_dialogs.end(),
                            [](const std::string& line)
                            { return line.rfind("Elder Brann | Spiders have spun", 0) == 0; }))
        << "the elder's words on the cave";
    EXPECT_EQ(Started("Q_EldersWorry_OnActive"), 1);
    EXPECT_EQ(Started("Q_EldersWorry_OnClosed"), 1);

    const GameEventManager* events = GSLevel::s_level->m_gameEvents.get();
    ASSERT_NE(events, nullptr);
    const int greeted = Arrays::GetMemberIDByString<Arrays::v2Events>("E_ElderGreeted");
    EXPECT_EQ(events->GetEventByID(greeted)->GetState(), 2);
    EXPECT_EQ(Started("E_ElderGreeted"), 1) << "the game event's script";

    Quest* cave = QuestNamed("Q_ClearTheCave");
    ASSERT_TRUE(FramesUntil([&] { return cave->GetState() == Quest::Active; }, 10));

    // ---- The spider cave, in the crypt ----
    ASSERT_NO_FATAL_FAILURE(CarryTo("dungeon_crypt.mlx"));
    cave = QuestNamed("Q_ClearTheCave");
    ASSERT_EQ(cave->GetState(), Quest::Active);
    ASSERT_TRUE(cave->GetObjectives().at(0)->IsValid());
    Character* spider = Named("spider_01");
    ASSERT_NE(spider, nullptr);
    const std::int32_t xp = m_hero->PROPS_Get(PROP_XP);
    // The crypt's watch and its king keep out of the spider fight: they would walk up and
    // overwhelm the hero.
    for (const char* other : {"skeleton_01", "skeleton_02", "skeleton_king"})
    {
        Character* watcher = Named(other);
        ASSERT_NE(watcher, nullptr) << other;
        watcher->GetController()->Cmd_Stop();
        watcher->AI_PauseUpdate(600000);
    }
    m_hero->SetPosition(spider->GetPosition() + Point3D<float>(80.0f, 0.0f, 0.0f), true);
    ASSERT_TRUE(FramesUntil(
        [&]
        {
            m_hero->GetController()->Cmd_Attack(nullptr);
            return spider->IsDead();
        },
        1800));
    ASSERT_TRUE(FramesUntil([&] { return cave->GetState() == Quest::PostClosed; }, 30))
        << cave->DBG_GetCurrentStateName();
    EXPECT_GT(m_hero->PROPS_Get(PROP_XP), xp) << "its experience";

    Quest* ruby = QuestNamed("Q_BringTheRuby");
    ASSERT_TRUE(FramesUntil([&] { return ruby->GetState() == Quest::Active; }, 10));
    const int rubyRow = Arrays::GetMemberIDByString<Arrays::ItemTable>("Gem_Ruby");
    ItemObject* drop = nullptr;
    ASSERT_TRUE(FramesUntil(
        [&]
        {
            for (ItemObject* lying : testing_support::ScopedDropPool::Active())
            {
                drop = lying->FindItem(rubyRow) != nullptr ? lying : drop;
            }
            return drop != nullptr;
        },
        60))
        << "the cave's reward drops the ruby";
    // A drop waits 5 s before its dropper, here the hero, may take it.
    for (int frame = 0; frame < 5200 / static_cast<int>(FRAME_MS); ++frame)
    {
        Frame();
    }
    (void)testing_support::WalkOver(
        *m_hero, drop->GetPosition(), [&] { Frame(); },
        [&] { return m_hero->FindItem(rubyRow) != nullptr; });
    ASSERT_NE(m_hero->FindItem(rubyRow), nullptr) << "picked up";
    ASSERT_TRUE(FramesUntil([&] { return ruby->GetState() == Quest::Completed; }, 10))
        << "gathered: " << ruby->DBG_GetCurrentStateName();

    // ---- The ruby brought back to the elder ----
    ASSERT_NO_FATAL_FAILURE(CarryTo("hub_village.mlx"));
    ruby = QuestNamed("Q_BringTheRuby");
    ASSERT_TRUE(FramesUntil([&] { return ruby->GetState() == Quest::Completed; }, 10))
        << "the ruby is still held: " << ruby->DBG_GetCurrentStateName();
    const long long before = m_hero->GetGold();
    TalkTo("elder");
    ASSERT_TRUE(FramesUntil([&] { return ruby->GetState() == Quest::PostClosed; }, 300))
        << ruby->DBG_GetCurrentStateName();
    EXPECT_EQ(m_hero->FindItem(rubyRow), nullptr) << "the ruby handed over";
    EXPECT_EQ(m_hero->GetGold(), before + 100) << "and the gold given after it";
    EXPECT_EQ(m_hero->SG_GetQuests()->GetAct(-1), 2);
}

}  // namespace
