// The quest journal's natives over the sample quest table on a hero made from the sample rows,
// called through the flash player's native path: counts by kind, pages sorted by title, the
// current quest, one quest in full, and the act and quest of a joined room with its rate-limited
// request to resend the room's attributes.
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/DesignDataSheetList.h"
#include "Data/Text/StringManager.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeCommands.h"
#include "Game/Multiplayer/MultiplayerCallbacks.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Quests/Quest.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "support/CharacterWorld.h"
#include "support/NativeCalls.h"
#include "support/SaveFolder.h"

#include "Netlink/CMatching.h"
#include "Netlink/CMessage.h"
#include "Netlink/CMessaging.h"
#include "Netlink/CRoomAttributes.h"
#include "quire/as_array.h"
#include "quire/player.h"
#include "quire/standard_method_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

/// The sample's quests that are no debug quests, by row, and their titles.
constexpr int CRYPT = 0;          // "The restless crypt"
constexpr int CELLAR = 1;         // "Webs in the cellar"
constexpr int ELDERS_WORRY = 51;  // "The elder's worry"
constexpr int SPIDER_CAVE = 52;   // "The spider cave"
constexpr int ELDERS_RUBY = 53;   // "The elder's ruby"
/// A debug quest of the sample.
constexpr int DEBUG_QUEST = 5;

class NativeCommandsQuestsTest : public CharacterWorld, public NativeCaller
{
protected:
    NativeCommandsQuestsTest()
    {
        m_strings.SetResourceOpener(&OpenBundleFile);
        App().m_stringManager = &m_strings;
        PlayerSavegame::m_difficultyLevel = 0;
        quire::standard_method_map_init();
        NativeCommands::RegisterAll();
        m_hero = MakeLocalHero();
    }
    ~NativeCommandsQuestsTest() override
    {
        quire::clear_standard_method_map();
        CMatching::Destroy();
        CMatching::SetMatchingProvider(CMatching::MATCHING_PROVIDER_LOCAL);
        CMessaging::Terminate();
        App().m_stringManager = nullptr;
    }

    /// Every quest of the sample Locked but those of states (row, state).
    void SetStates(const std::vector<std::pair<int, int>>& states)
    {
        for (std::uint32_t row = 0; row < Arrays::v2Quests::size; ++row)
        {
            Quest* quest = m_hero->SG_GetQuestByID(static_cast<std::int32_t>(row), -1);
            ASSERT_NE(quest, nullptr);
            quest->SetState(Quest::Locked);
        }
        for (const auto& [row, state] : states)
        {
            m_hero->SG_GetQuestByID(row, -1)->SetState(state);
        }
    }
    double Count(const quire::as_value& kind, int index = 0)
    {
        return Call("NativeGetQuestCount", {quire::as_value(index), kind}).to_number();
    }
    /// The page's quest ids in the order appended, and the native's answer.
    std::vector<int> Page(int first, int end, const char* kind, double* appended = nullptr,
                          std::vector<bool>* current = nullptr)
    {
        quire::as_array* list = NewArray();
        const double answer =
            Call("NativeGetQuestIDsInRange",
                 {quire::as_value(list), quire::as_value(0), quire::as_value(first),
                  quire::as_value(end), quire::as_value(kind)})
                .to_number();
        if (appended != nullptr)
        {
            *appended = answer;
        }
        std::vector<int> ids;
        for (int i = 0; i < list->size(); ++i)
        {
            ids.push_back(
                static_cast<int>(Member(list->values()[i].to_object(), "QuestID").to_number()));
            if (current != nullptr)
            {
                current->push_back(Member(list->values()[i].to_object(), "IsCurrent").to_bool());
            }
        }
        return ids;
    }
    /// The room-info members after one call, as "act|questName|questDesc".
    std::string RoomInfo()
    {
        quire::as_object* object = NewObject();
        EXPECT_EQ(Call("NativeGetMultiplayerQuestInfo", {quire::as_value(object)}).to_object(),
                  object);
        return std::string(Member(object, "act").to_string()) + '|' +
               Member(object, "questName").to_string() + '|' +
               Member(object, "questDesc").to_string();
    }
    /// The resend requests queued so far.
    static int ResendRequests()
    {
        if (!CMessaging::IsInitialized())
        {
            return 0;
        }
        int count = 0;
        CMessaging* messaging = CMessaging::Get();
        for (std::size_t i = 0; i < messaging->GetSendQueueSize(); ++i)
        {
            count += std::strcmp(messaging->GetQueuedMessage(i)->GetTypeName(),
                                 "CMsgAskResendAttributes") == 0;
        }
        return count;
    }

    testing_support::SaveFolder m_folder;
    DesignDataSheetList m_sheets;
    StringManager m_strings{&m_sheets};
    Character* m_hero = nullptr;
};

TEST_F(NativeCommandsQuestsTest, QuestsAreCountedByKindAndDebugQuestsNeverCount)
{
    ASSERT_NE(m_hero, nullptr);
    SetStates({{CRYPT, Quest::Active},
               {CELLAR, Quest::Completed},
               {ELDERS_WORRY, Quest::Closed},
               {SPIDER_CAVE, Quest::PostClosed},
               {ELDERS_RUBY, Quest::PostClosed},
               {DEBUG_QUEST, Quest::Active}});
    struct Case
    {
        quire::as_value kind;
        double count;
    };
    for (const Case& c : {Case{quire::as_value("Active"), 3}, Case{quire::as_value("Closed"), 2},
                          Case{quire::as_value(""), 3}, Case{quire::as_value("closed"), 3},
                          Case{quire::as_value(4), 3}, Case{quire::as_value(), 3}})
    {
        EXPECT_EQ(Count(c.kind), c.count) << c.kind.to_string();
    }
    EXPECT_EQ(Count(quire::as_value("Active"), 1), -1) << "no hero at index 1";
    EXPECT_EQ(Count(quire::as_value("Active"), -1), -1);

    // The filters' borders.
    Quest* quest = m_hero->SG_GetQuestByID(CRYPT, -1);
    struct Border
    {
        int state;
        bool open;
        bool closed;
    };
    for (const Border& b :
         {Border{Quest::PreActive, false, false}, Border{Quest::Active, true, false},
          Border{Quest::Closed, true, false}, Border{Quest::PostClosed, false, true}})
    {
        quest->SetState(b.state);
        EXPECT_EQ(IsNonDebugQuestActiveButNotClosedQuest(quest), b.open) << b.state;
        EXPECT_EQ(IsNonDebugQuestClosedQuest(quest), b.closed) << b.state;
    }
}

TEST_F(NativeCommandsQuestsTest, PagesAreChosenInIdOrderAndSortedByTitleWithinThemselves)
{
    ASSERT_NE(m_hero, nullptr);
    SetStates({{CRYPT, Quest::Active},
               {CELLAR, Quest::Active},
               {ELDERS_WORRY, Quest::Active},
               {SPIDER_CAVE, Quest::Completed},
               {ELDERS_RUBY, Quest::Closed},
               {DEBUG_QUEST, Quest::Active}});
    struct Case
    {
        int first;
        int end;
        std::vector<int> ids;
    };
    const std::vector<Case> cases = {
        {-3, 100, {ELDERS_RUBY, ELDERS_WORRY, CRYPT, SPIDER_CAVE, CELLAR}},
        {0, 3, {ELDERS_WORRY, CRYPT, CELLAR}},
        {3, 6, {ELDERS_RUBY, SPIDER_CAVE}},
        {5, 5, {}},
        {4, 2, {}},
        {4, 5, {ELDERS_RUBY}},
    };
    for (const Case& c : cases)
    {
        double appended = -1;
        EXPECT_EQ(Page(c.first, c.end, "Active", &appended), c.ids) << c.first << ".." << c.end;
        EXPECT_EQ(appended, static_cast<double>(c.ids.size())) << c.first << ".." << c.end;
    }
    EXPECT_EQ(Page(0, 10, "Closed"), std::vector<int>{});

    // The current quest is the stored one while it is active, else the first active primary.
    std::vector<bool> current;
    (void)Call("NativeSetCurrentQuest", {quire::as_value(0), quire::as_value(CELLAR)});
    (void)Page(0, 3, "Active", nullptr, &current);
    EXPECT_EQ(current, (std::vector<bool>{false, false, true}));
    current.clear();
    (void)Call("NativeSetCurrentQuest", {quire::as_value(0), quire::as_value(SPIDER_CAVE)});
    (void)Page(0, 3, "Active", nullptr, &current);
    EXPECT_EQ(current, (std::vector<bool>{false, true, false})) << "the crypt: active and primary";

    // No Array, or a bad index: nothing appended.
    EXPECT_EQ(Call("NativeGetQuestIDsInRange",
                   {quire::as_value(3), quire::as_value(0), quire::as_value(0), quire::as_value(5)})
                  .to_number(),
              0);
    double appended = -1;
    quire::as_array* list = NewArray();
    appended = Call("NativeGetQuestIDsInRange", {quire::as_value(list), quire::as_value(2),
                                                 quire::as_value(0), quire::as_value(5)})
                   .to_number();
    EXPECT_EQ(appended, 0);
    EXPECT_EQ(list->size(), 0);
}

TEST_F(NativeCommandsQuestsTest, DetailsAreFilledOnlyForAnIdOfTheTable)
{
    ASSERT_NE(m_hero, nullptr);
    const int count = m_hero->SG_GetNumQuests(-1);
    ASSERT_EQ(count, static_cast<int>(Arrays::v2Quests::size));
    for (const int id : {CRYPT, count - 1, count, -1})
    {
        quire::as_object* object = NewObject();
        (void)Call("NativeGetQuestDetails",
                   {quire::as_value(object), quire::as_value(0), quire::as_value(id)});
        const bool filled = id >= 0 && id < count;
        EXPECT_EQ(std::string(Member(object, "Title").to_string()) != "<none>", filled) << id;
        if (id == CRYPT)
        {
            EXPECT_STREQ(Member(object, "Title").to_string(), "The restless crypt");
            EXPECT_EQ(Member(object, "IsPrimary").to_bool(),
                      m_hero->SG_GetQuestByID(CRYPT, -1)->IsPrimary());
            EXPECT_STREQ(Member(object, "ObjectiveDescription").to_string(),
                         m_hero->SG_GetQuestByID(CRYPT, -1)->GetObjectiveDescription().c_str());
        }
    }
}

TEST_F(NativeCommandsQuestsTest, TheObjectiveProgressTellsHowFarEachCountedObjectiveIs)
{
    ASSERT_NE(m_hero, nullptr);
    // A row's own objective text keeps it, with the counted lines below; without one, the
    // descriptions carry their counts; a clear's goal is unknown outside its level.
    const struct
    {
        int quest;
        const char* progress;
    } cases[] = {
        {CRYPT, "Defeat the skeleton king.\nSkeletons destroyed: 0/2\nSkeleton king defeated: 0/1"},
        {ELDERS_WORRY, "Speak to Elder Brann: 0/1"},
        {SPIDER_CAVE, "Spiders of the crypt"},
    };
    for (const auto& entry : cases)
    {
        quire::as_object* object = NewObject();
        (void)Call("NativeGetQuestDetails",
                   {quire::as_value(object), quire::as_value(0), quire::as_value(entry.quest)});
        EXPECT_STREQ(Member(object, "ObjectiveProgress").to_string(), entry.progress)
            << entry.quest;
    }
}

TEST_F(NativeCommandsQuestsTest, AMissingRoomDescriptionAsksTheHostAgainEveryThirtyFirstCall)
{
    CMatching::SetMatchingProvider(CMatching::MATCHING_PROVIDER_LOCAL);
    ASSERT_NE(CMatching::Get(), nullptr);
    CRoomAttributes& room = CMatching::Get()->GetRoomAttributes();
    room.SetAttributeInt(MultiplayerCallback::ATTRIBUTE_QUEST_PROGRESS, 2);
    room.SetAttributeInt(MultiplayerCallback::ATTRIBUTE_PRIMARY_QUEST, CRYPT);
    const std::string crypt = RoomInfo();
    EXPECT_EQ(crypt.substr(0, crypt.find('|', 6) + 1), "Act 2|The restless crypt|");
    room.Clear();
    room.SetAttributeInt(MultiplayerCallback::ATTRIBUTE_QUEST_PROGRESS, 2);

    // Only the act is known: the first call asks, the next 30 do not, the 32nd asks again.
    std::vector<int> askedAt;
    for (int call = 1; call <= 33; ++call)
    {
        const int before = ResendRequests();
        EXPECT_EQ(RoomInfo(), "||") << call;
        if (ResendRequests() > before)
        {
            askedAt.push_back(call);
        }
    }
    EXPECT_EQ(askedAt, (std::vector<int>{1, 32}));

    // Both known: act 2 of the room with no primary quest shows row 50's texts; the countdown
    // starts again, so the next missing call asks at once.
    room.SetAttributeInt(MultiplayerCallback::ATTRIBUTE_PRIMARY_QUEST, -1);
    const Structs::v2Quest& fallback = Arrays::v2Quests::members[50];
    const std::string expected = std::string("Act 2|") + m_strings.getString(fallback.Name) + '|' +
                                 m_strings.getString(fallback.Description);
    EXPECT_EQ(RoomInfo(), expected);
    room.SetAttributeInt(MultiplayerCallback::ATTRIBUTE_PRIMARY_QUEST, CRYPT);
    room.SetAttributeInt(MultiplayerCallback::ATTRIBUTE_QUEST_PROGRESS, 0);
    EXPECT_EQ(RoomInfo(), "||") << "act 0";
    room.Clear();
    const int before = ResendRequests();
    EXPECT_EQ(RoomInfo(), "||");
    EXPECT_EQ(ResendRequests(), before + 1);

    EXPECT_EQ(Call("NativeGetMultiplayerQuestInfo", {quire::as_value(5)}).to_object(), nullptr);
}

}  // namespace
