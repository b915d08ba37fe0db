// The quest journal's natives: counts and pages of a hero's open or finished quests at the
// current difficulty, one quest in full, the quest the HUD follows, and the act and quest of
// the joined room's game.
#include "Core/Application/Application.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/Text/StringManager.h"
#include "Data/Text/VarArgs.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeContext.h"
#include "Game/Menus/NativeFrame.h"
#include "Game/Multiplayer/MultiplayerCallbacks.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestSavegame.h"
#include "Online/messages/GameMessages.h"
#include "Utils/Singleton.h"

#include "Netlink/CMatching.h"
#include "Netlink/CMessage.h"
#include "Netlink/CMessaging.h"
#include "Netlink/CRoomAttributes.h"
#include "quire/as_array.h"
#include "quire/as_object.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{

/// The current difficulty, as the savegame functions name it.
constexpr int CURRENT_DIFFICULTY = -1;
/// The act line of a room's game (sheet 28, entry 11).
constexpr std::int32_t ACT_TEXT = 0x1C000B;
/// The quest row shown for a room whose host has no primary quest.
constexpr std::int32_t NO_QUEST_ROW = 50;
/// Calls with the room's attributes missing between two requests to resend them.
constexpr int RESEND_INTERVAL_CALLS = 30;

/// Whether a journal filter of kind passes quest: "Closed" the finished quests, any other kind
/// (or none) the open ones.
QuestSavegame::Predicate KindFilter(const char* kind)
{
    if (std::strcmp(kind, "Closed") == 0)
    {
        return IsNonDebugQuestClosedQuest;
    }
    return IsNonDebugQuestActiveButNotClosedQuest;
}

/// The quest record of the hero of local player index; null for a bad index or no hero.
QuestSavegame* HeroQuests(int index, Character** hero = nullptr)
{
    Character* character = NativeHero(index);
    if (hero != nullptr)
    {
        *hero = character;
    }
    return character != nullptr ? character->SG_GetQuests() : nullptr;
}

/// The quests of one journal page in id order: the start-th passing quest and those after it.
std::vector<Quest*> CollectPage(QuestSavegame& quests, const QuestSavegame::Predicate& filter,
                                int first, int end)
{
    const int total = quests.SG_GetNumQuests(filter, CURRENT_DIFFICULTY);
    const int start = first < 0 ? 0 : first;
    const int stop = end > total ? total : end;
    std::vector<Quest*> page;
    if (start >= stop)
    {
        return page;
    }
    Quest* quest = quests.SG_GetQuestByID(filter, start, CURRENT_DIFFICULTY);
    while (quest != nullptr && static_cast<int>(page.size()) < stop - start)
    {
        page.push_back(quest);
        quest = quests.SG_GetNextQuest(filter, quest->GetId() + 1, CURRENT_DIFFICULTY);
    }
    return page;
}

/// Orders the page by title, bytewise; equal titles keep their order.
void SortByTitle(std::vector<Quest*>& page)
{
    std::vector<std::pair<std::string, Quest*>> titled;
    titled.reserve(page.size());
    for (Quest* quest : page)
    {
        titled.emplace_back(quest->GetTitle(), quest);
    }
    std::stable_sort(titled.begin(), titled.end(),
                     [](const auto& a, const auto& b)
                     { return std::strcmp(a.first.c_str(), b.first.c_str()) < 0; });
    for (std::size_t i = 0; i < titled.size(); ++i)
    {
        page[i] = titled[i].second;
    }
}

void SetRoomQuestMembers(quire::as_object& target, const char* act, const char* name,
                         const char* description)
{
    SetNativeMember(target, "act", quire::as_value(act));
    SetNativeMember(target, "questName", quire::as_value(name));
    SetNativeMember(target, "questDesc", quire::as_value(description));
}

/// Asks the room's host to send the room's attributes again.
void AskResendAttributes()
{
    CMessaging* messaging = CMessaging::Get();
    if (messaging == nullptr)
    {
        return;
    }
    if (CMessage* message = CMessage::CreateMessage("CMsgAskResendAttributes", true))
    {
        messaging->SendMsg(message);
    }
}

/// The act line: the act text with the act put in.
std::string ActLine(int act)
{
    StringManager* strings = Singleton<Application>::s_inst.m_stringManager;
    std::string line;
    if (strings == nullptr)
    {
        return line;
    }
    const std::string number = std::to_string(act);
    VarArgs args;
    VarArgs::Variant entry;
    entry.intValue = act;
    entry.value = static_cast<float>(act);
    entry.text = number.c_str();
    args.Add(entry);
    (void)strings->parseEx(line, NativeText(ACT_TEXT), args);
    return line;
}

}  // namespace

bool IsNonDebugQuestClosedQuest(const Quest* quest)
{
    return quest != nullptr && !quest->IsDebug() && quest->GetState() > Quest::Closed;
}

bool IsNonDebugQuestActiveButNotClosedQuest(const Quest* quest)
{
    return quest != nullptr && !quest->IsDebug() && quest->GetState() >= Quest::Active &&
           quest->GetState() <= Quest::Closed;
}

/// Arguments: player index, kind. The result is the count, -1 for a bad index or no hero.
void NativeGetQuestCount(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    QuestSavegame* quests = HeroQuests(frame.Int(0));
    frame.ReturnNumber(
        quests != nullptr ? quests->SG_GetNumQuests(KindFilter(frame.String(1)), CURRENT_DIFFICULTY)
                          : -1.0);
}

/// Arguments: the Array, player index, first, end, kind. Appends the page sorted by title and
/// answers how many quests it appended.
void NativeGetQuestIDsInRange(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    quire::as_array* list = frame.Array(0);
    Character* hero = nullptr;
    QuestSavegame* quests = HeroQuests(frame.Int(1), &hero);
    if (list == nullptr || quests == nullptr)
    {
        frame.ReturnNumber(0.0);
        return;
    }
    std::vector<Quest*> page =
        CollectPage(*quests, KindFilter(frame.String(4)), frame.Int(2), frame.Int(3));
    SortByTitle(page);
    for (const Quest* quest : page)
    {
        quire::as_object* entry = frame.PushNewObject(*list);
        if (entry == nullptr)
        {
            continue;
        }
        SetNativeMember(*entry, "QuestTitle", quire::as_value(quest->GetTitle().c_str()));
        SetNativeMember(*entry, "QuestID", quire::as_value(static_cast<double>(quest->GetId())));
        SetNativeMember(
            *entry, "IsCurrent",
            quire::as_value(quest->GetId() == hero->SG_GetCurrentQuest(CURRENT_DIFFICULTY)));
    }
    frame.ReturnNumber(static_cast<double>(page.size()));
}

/// Arguments: the object, player index, quest id.
void NativeGetQuestDetails(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    quire::as_object* target = frame.Object(0);
    Character* hero = NativeHero(frame.Int(1));
    const int id = frame.Int(2);
    if (target == nullptr || hero == nullptr || id < 0 ||
        id >= hero->SG_GetNumQuests(CURRENT_DIFFICULTY))
    {
        return;
    }
    const Quest* quest = hero->SG_GetQuestByID(id, CURRENT_DIFFICULTY);
    if (quest == nullptr)
    {
        return;
    }
    SetNativeMember(*target, "Title", quire::as_value(quest->GetTitle().c_str()));
    SetNativeMember(*target, "PreDescription", quire::as_value(quest->GetPreDescription().c_str()));
    SetNativeMember(*target, "ObjectiveDescription",
                    quire::as_value(quest->GetObjectiveDescription().c_str()));
    SetNativeMember(*target, "ObjectiveProgress",
                    quire::as_value(quest->GetObjectiveProgress().c_str()));
    SetNativeMember(*target, "PostDescription",
                    quire::as_value(quest->GetPostDescription().c_str()));
    SetNativeMember(*target, "IsPrimary", quire::as_value(quest->IsPrimary()));
}

/// Arguments: player index, quest id (stored as it is).
void NativeSetCurrentQuest(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    if (Character* hero = NativeHero(frame.Int(0)))
    {
        hero->SG_SetCurrentQuest(frame.Int(1), CURRENT_DIFFICULTY);
    }
}

/// Argument: the object the act and the quest of the joined room's game fill. While the room
/// does not tell them, the host is asked to resend them at the first such call and then at
/// every thirty-first.
void NativeGetMultiplayerQuestInfo(const quire::fn_call& call)
{
    // Lives for the run; a call that finds the attributes sets it back to 0.
    static int s_resendCountdown = 0;
    const NativeFrame frame(call);
    quire::as_object* target = frame.Object(0);
    if (target == nullptr)
    {
        frame.ReturnObject(nullptr);
        return;
    }
    CMatching* matching = CMatching::GetIfExists();
    const CRoomAttributes attributes =
        matching != nullptr ? CRoomAttributes(matching->GetRoomAttributes()) : CRoomAttributes();
    const auto act =
        static_cast<tROOM_ATTRIBUTES_INT>(MultiplayerCallback::ATTRIBUTE_QUEST_PROGRESS);
    const auto quest =
        static_cast<tROOM_ATTRIBUTES_INT>(MultiplayerCallback::ATTRIBUTE_PRIMARY_QUEST);
    if (!attributes.IsAttibuteActive(act) || !attributes.IsAttibuteActive(quest))
    {
        SetRoomQuestMembers(*target, "", "", "");
        if (s_resendCountdown <= 0)
        {
            s_resendCountdown = RESEND_INTERVAL_CALLS;
            AskResendAttributes();
        }
        else
        {
            --s_resendCountdown;
        }
        frame.ReturnObject(target);
        return;
    }
    s_resendCountdown = 0;
    const int actNumber = attributes.GetAttributeInt(act);
    const int questRow = attributes.GetAttributeInt(quest);
    const Structs::v2Quest* row =
        Arrays::RowAt<Arrays::v2Quests>(questRow < 0 ? NO_QUEST_ROW : questRow);
    if (actNumber < 1)
    {
        SetRoomQuestMembers(*target, "", "", "");
    }
    else
    {
        SetRoomQuestMembers(*target, ActLine(actNumber).c_str(),
                            row != nullptr ? NativeText(row->Name) : "",
                            row != nullptr ? NativeText(row->Description) : "");
    }
    frame.ReturnObject(target);
}
