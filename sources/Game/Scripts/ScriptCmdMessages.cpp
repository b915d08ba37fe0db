#include "Game/Scripts/ScriptCmdMessages.h"

#include "Core/Application/Application.h"
#include "Game/Menus/MenuMessageManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Quests/QuestSupport.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Game/Scripts/ScriptCmdTargets.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/Singleton.h"

#include "ferrix/os/Printer.h"

#include <vector>

namespace
{

/// The dialogue style that interrupts the lines queued rather than queueing behind them; the
/// line stays on this device.
constexpr std::int32_t STYLE_INTERRUPT = 3;

template <class T, int N = 1>
MenuMessageManager<T, N>& Queue()
{
    return Singleton<MenuMessageManager<T, N>>::s_inst;
}

/// The settings' flag of tutorial, or null (logged) for an id outside the flags or without
/// settings.
std::uint8_t* TutorialFlag(std::int32_t tutorial, const char* command)
{
    SavegameManager* settings = Singleton<Application>::s_inst.m_settings;
    if (tutorial < 0 || static_cast<std::size_t>(tutorial) >= SavegameManager::TUTORIAL_FLAG_COUNT)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "Level scripts: %s: tutorial %d is outside the %zu tutorial "
                                  "flags; skipped",
                                  command, tutorial, SavegameManager::TUTORIAL_FLAG_COUNT);
        return nullptr;
    }
    return settings != nullptr ? &settings->m_tutorialFlags[static_cast<std::size_t>(tutorial)]
                               : nullptr;
}

/// Clears a tutorial's flag and saves the settings, so that it is not offered again.
void LockTutorial(std::uint8_t& flag)
{
    flag = 0;
    Singleton<Application>::s_inst.m_settings->saveSettings();
}

void StartDialog(const Structs::StartDialog& record)
{
    MenuMessageManager<DialogMsg, 1>& dialogues = Queue<DialogMsg>();
    if (record.Style == STYLE_INTERRUPT && !dialogues.IsEmpty(0))
    {
        dialogues.FlushEnqueuedMessages(0);
        return;
    }
    dialogues.EnqueueMessage(DialogMsg(0, record.Text, record.Style, record.Actor), 0, true);
}

void DoTutorial(const Structs::DoTutorial& record)
{
    const Character* local = ScriptTargets::LocalCharacter();
    std::uint8_t* flag = TutorialFlag(record.Tutorial, "DoTutorial");
    if (local == nullptr || flag == nullptr || local->SG_GetGameDifficulty() != 0 || *flag == 0 ||
        QuestSupport::IsOnlineGame())
    {
        return;
    }
    ScriptManager& scripts = ScriptManager::s_inst;
    const int script = scripts.GetIDFromName(record.ScriptName, true);
    if (script != -1)
    {
        scripts.StartScript(script, -1, true);
    }
    LockTutorial(*flag);
}

void FlushMessages()
{
    Queue<DialogMsg>().FlushEnqueuedMessages(0);
    Queue<AchievementMsg>().FlushEnqueuedMessages(0);
    Queue<StatusMsg, 4>().FlushEnqueuedMessages(0);
    Queue<OnlineStatusMsg>().FlushEnqueuedMessages(0);
}

}  // namespace

void Script_MessageCmd::Init()
{
    const auto* record = Data<Structs::StartDialog>();
    m_local = record != nullptr && record->Style == STYLE_INTERRUPT;
}

void Script_MessageCmd::Execute(bool skip, int module)
{
    (void)module;
    switch (GetId())
    {
        case Structs::StartDialog::kCommandId:
            if (const auto* record = Data<Structs::StartDialog>(); record && !skip)
            {
                StartDialog(*record);
            }
            break;
        case Structs::StartDialogID::kCommandId:
            if (const auto* record = Data<Structs::StartDialogID>(); record && !skip)
            {
                std::vector<DialogMsg> lines;
                if (GetDialogMsgListById(record->DialogID, lines))
                {
                    Queue<DialogMsg>().EnqueueMessageList(lines, 0);
                }
            }
            break;
        case Structs::EnqueueTutorialMessage::kCommandId:
            if (const auto* record = Data<Structs::EnqueueTutorialMessage>();
                record && record->Text >= 0)
            {
                Queue<TutorialMsg>().EnqueueMessage({record->Text, record->Duration}, 0, true);
            }
            break;
        case Structs::SkipTutorialMessage::kCommandId:
            Queue<TutorialMsg>().SkipEnqueuedMessage(0, true);
            break;
        case Structs::SkipAllTutorialMessages::kCommandId:
            Queue<TutorialMsg>().FlushEnqueuedMessages(0);
            break;
        case Structs::EnqueueCharMenuTutorialMessage::kCommandId:
            if (const auto* record = Data<Structs::EnqueueCharMenuTutorialMessage>())
            {
                Queue<CharMenuTutorialMsg>().EnqueueMessage(
                    CharMenuTutorialMsg(record->Text, record->Frame != nullptr ? record->Frame : "",
                                        record->Menu != nullptr ? record->Menu : ""),
                    0, false);
            }
            break;
        case Structs::SkipCharMenuTutorialMessage::kCommandId:
            Queue<CharMenuTutorialMsg>().SkipEnqueuedMessage(0, false);
            break;
        case Structs::SkipAllCharMenuTutorialMessages::kCommandId:
            Queue<CharMenuTutorialMsg>().FlushEnqueuedMessages(0);
            break;
        case Structs::LockTutorial::kCommandId:
            if (const auto* record = Data<Structs::LockTutorial>())
            {
                if (std::uint8_t* flag = TutorialFlag(record->Tutorial, "LockTutorial"))
                {
                    LockTutorial(*flag);
                }
            }
            break;
        case Structs::DoTutorial::kCommandId:
            if (const auto* record = Data<Structs::DoTutorial>())
            {
                DoTutorial(*record);
            }
            break;
        case Structs::FlushMessages::kCommandId:
            FlushMessages();
            break;
        default:
            break;
    }
}

bool Script_MessageCmd::IsBlocking() const
{
    return GetId() == static_cast<int>(Structs::WaitDialog::kCommandId) &&
           !Queue<DialogMsg>().IsEmpty(0);
}
