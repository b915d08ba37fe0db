// The message queues and records over the sample bundle's dialog tables and texts: the queue
// protocol's edge cases and cap, and dialog lists with their actors.
#include "Game/Menus/MenuMessageManager.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/DesignDataSheetList.h"
#include "Data/Text/StringManager.h"
#include "Game/Objects/Characters/Character.h"
#include "support/SampleBundle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(MenuMessageManagerTest, QueuesKeepOrderAreCappedAndIgnoreIndicesOutOfRange)
{
    MenuMessageManager<StatusMsg, 4> queues;
    StatusMsg front;
    EXPECT_FALSE(queues.GetNextEnqueuedMessage(front, 0));
    queues.SkipEnqueuedMessage(0, true);
    for (std::size_t i = 0; i < MenuMessageManager<StatusMsg, 4>::MAX_QUEUED + 5; ++i)
    {
        queues.EnqueueMessage(StatusMsg{std::to_string(i)}, 0, true);
    }
    EXPECT_EQ(queues.GetCount(0), static_cast<int>(MenuMessageManager<StatusMsg, 4>::MAX_QUEUED));
    ASSERT_TRUE(queues.GetNextEnqueuedMessage(front, 0));
    EXPECT_EQ(front.text, "0");
    ASSERT_TRUE(queues.GetNextEnqueuedMessage(front, 0));
    EXPECT_EQ(front.text, "0") << "reading does not remove";
    queues.SkipEnqueuedMessage(0, true);
    ASSERT_TRUE(queues.GetNextEnqueuedMessage(front, 0));
    EXPECT_EQ(front.text, "1");

    queues.EnqueueMessage(StatusMsg{"second queue"}, 2, true);
    EXPECT_EQ(queues.GetCount(2), 1);
    for (int index : {4, -1})
    {
        queues.EnqueueMessage(StatusMsg{"lost"}, index, true);
        EXPECT_EQ(queues.GetCount(index), 0);
        EXPECT_FALSE(queues.GetNextEnqueuedMessage(front, index));
    }
    queues.FlushEnqueuedMessages(0);
    EXPECT_TRUE(queues.IsEmpty(0));
    queues.EnqueueMessage(StatusMsg{"after the flush"}, 0, false);
    EXPECT_EQ(queues.GetCount(0), 1) << "a flushed queue takes records again";

    MenuMessageManager<DialogMsg, 1> dialogs;
    dialogs.EnqueueMessageList({}, 0);
    EXPECT_TRUE(dialogs.IsEmpty(0));
    dialogs.EnqueueMessageList({DialogMsg("a", "1", -1, -1), DialogMsg("b", "2", -1, -1)}, 1);
    EXPECT_TRUE(dialogs.IsEmpty(0)) << "a list goes to queue 0 only";
}

TEST(MenuMessageManagerTest, DialogListsComeFromTheDialogTablesWithTheirActors)
{
    SampleArrays arrays;
    DesignDataSheetList sheets;
    StringManager strings(&sheets);
    strings.SetResourceOpener(&OpenBundleFile);
    (void)strings.switchPack(0, false);
    Singleton<Application>::s_inst.m_stringManager = &strings;

    const int intro = Arrays::GetMemberIDByString<Arrays::Dialogs>("Elder_Intro");
    ASSERT_GE(intro, 0);
    std::vector<DialogMsg> list;
    ASSERT_TRUE(GetDialogMsgListById(intro, list));
    ASSERT_EQ(list.size(), 2u);
    const int elder = Arrays::GetMemberIDByString<Arrays::DialogActors>("Elder");
    EXPECT_EQ(list[0].actorName, strings.getString(Arrays::DialogActors::members[elder].Name));
    EXPECT_EQ(list[0].message, strings.getString(Arrays::Dialogs::members[intro].steps[0].Text));
    ASSERT_TRUE(GetDialogMsgListById(intro, list));
    EXPECT_EQ(list.size(), 4u) << "appended behind the first";

    for (int id : {-1, static_cast<int>(Arrays::Dialogs::size)})
    {
        EXPECT_FALSE(GetDialogMsgListById(id, list));
    }
    EXPECT_EQ(list.size(), 4u);

    DialogMsg none("", "", -1, -1);
    EXPECT_EQ(none.style, -1);
    EXPECT_EQ(none.actorName, "");
    DialogMsg named("t", "m", 0, elder);
    EXPECT_FALSE(named.actorName.empty());
    named.SetActorName(static_cast<int>(Arrays::DialogActors::size));
    EXPECT_EQ(named.actorName, "") << "an actor past the table has no name";
    EXPECT_EQ(ParsePlayerName("Hail, $player!"), "Hail, $player!") << "no local character";

    // The local character's name takes the first token's place; one without a name yet gives
    // an empty name.
    PlayerManager players;
    Character hero;
    hero.InitializePlayerSavegame();
    players.GetLocalPlayer(0, false).m_character = &hero;
    Singleton<Application>::s_inst.m_playerManager = &players;
    EXPECT_EQ(ParsePlayerName("Hail $player and $player"), "Hail  and $player");
    hero.SG_SetPlayerName("Ayla");
    EXPECT_EQ(ParsePlayerName("Hail $player and $player"), "Hail Ayla and $player");
    EXPECT_EQ(DialogMsg("$player", "", -1, -1).title, "Ayla");
    Singleton<Application>::s_inst.m_playerManager = nullptr;
    Singleton<Application>::s_inst.m_stringManager = nullptr;
}

}  // namespace
