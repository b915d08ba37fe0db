#include "Game/Menus/MenuMessageManager.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/StringManager.h"
#include "Game/Objects/Characters/Character.h"

#include "ferrix/os/Printer.h"

namespace
{

StringManager* Strings()
{
    return Singleton<Application>::s_inst.m_stringManager;
}

/// The text of a string id; empty for an id without text or without a string manager.
std::string TextOf(int stringId)
{
    StringManager* strings = Strings();
    const char* text = strings != nullptr ? strings->getString(stringId) : nullptr;
    return text != nullptr ? text : "";
}

}  // namespace

void ReportMessageQueueFull(const char* function, std::size_t cap)
{
    ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                              "menu message queue (%s): %zu records waiting, further ones dropped",
                              function != nullptr ? function : "no movie call", cap);
}

std::string ParsePlayerName(const std::string& text)
{
    Application& app = Singleton<Application>::s_inst;
    const Character* character = LocalPlayerCharacter(app.m_playerManager, true);
    if (character == nullptr || app.m_stringManager == nullptr)
    {
        return text;
    }
    std::string parsed;
    const char* name = character->SG_GetPlayerName();
    (void)app.m_stringManager->parse(parsed, "^$", text.c_str(), "$player",
                                     name != nullptr ? name : "");
    return parsed;
}

DialogMsg::DialogMsg(const std::string& titleText, const std::string& messageText, int styleValue,
                     int actorId)
    : title(ParsePlayerName(titleText)), message(ParsePlayerName(messageText)), style(styleValue)
{
    SetActorName(actorId);
}

DialogMsg::DialogMsg(int titleId, int messageId, int styleValue, int actorId)
    : DialogMsg(TextOf(titleId), TextOf(messageId), styleValue, actorId)
{
}

void DialogMsg::SetActorName(int actorId)
{
    if (actorId < 0)
    {
        return;
    }
    if (static_cast<std::uint32_t>(actorId) >= Arrays::DialogActors::size ||
        Arrays::DialogActors::members == nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "dialog actor %d is not in the table DialogActors (%u rows)",
                                  actorId, Arrays::DialogActors::size);
        actorName.clear();
        return;
    }
    actorName = ParsePlayerName(TextOf(Arrays::DialogActors::members[actorId].Name));
}

bool GetDialogMsgListById(int dialogId, std::vector<DialogMsg>& list)
{
    ASSERT(dialogId < static_cast<int>(Arrays::Dialogs::size));
    if (dialogId < 0)
    {
        ASSERT(dialogId >= 0);
        return false;
    }
    if (static_cast<std::uint32_t>(dialogId) >= Arrays::Dialogs::size ||
        Arrays::Dialogs::members == nullptr)
    {
        return false;
    }
    const Structs::DialogStepList& dialog = Arrays::Dialogs::members[dialogId];
    if (dialog.stepsSize == 0 || dialog.steps == nullptr)
    {
        ASSERT(Arrays::Dialogs::members[dialogId].stepsSize > 0);
        return false;
    }
    for (std::uint32_t i = 0; i < dialog.stepsSize; ++i)
    {
        const Structs::DialogStep& step = dialog.steps[i];
        list.emplace_back(step.TitleText, step.Text, step.Style, step.Actor);
    }
    return true;
}
