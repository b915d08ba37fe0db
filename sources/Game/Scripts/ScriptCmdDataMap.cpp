#include "Game/Scripts/ScriptCmdDataMap.h"

#include "Utils/StreamReader.h"

#include "ferrix/os/Printer.h"

#include <array>

namespace
{

/// A list of command record types; inIdOrder tells whether they stand in command-id order.
template <class... Commands>
struct CommandList
{
    static constexpr bool inIdOrder()
    {
        std::uint32_t id = 0;
        return ((Commands::kCommandId == id++) && ...);
    }
};

using Commands = CommandList<
    Structs::ExecScript, Structs::EnterCutSceneMode, Structs::ExitCutSceneMode, Structs::CONSOLE,
    Structs::SetCamera, Structs::PlayCamera, Structs::SetCameraClip, Structs::WaitCamera,
    Structs::SetCameraTarget, Structs::NilCmd, Structs::StartDialog, Structs::StartDialogID,
    Structs::WaitDialog, Structs::PlaySound, Structs::StopSound, Structs::PlayLevelMusic,
    Structs::EnterSafeZone, Structs::LeaveSafeZone, Structs::PlayAnimById, Structs::PlayAnimByName,
    Structs::PlayEffect, Structs::StopEffect, Structs::ShowFlash, Structs::HideFlash,
    Structs::LockCharacter, Structs::UnlockCharacter, Structs::Wait, Structs::SetFaeryState,
    Structs::IncFaeryLevel, Structs::PutCharacterInLimbus, Structs::SpawnCharacter,
    Structs::PutCharacterInIdle, Structs::MarkCharacterAsScripted, Structs::AIEnableTimer,
    Structs::AIResetTimer, Structs::AIDoSkill, Structs::AISetHP, Structs::AIChangeScript,
    Structs::AISetInt, Structs::StopActor, Structs::MoveActor, Structs::LookActor,
    Structs::ShowActor, Structs::HideActor, Structs::KillActor, Structs::PlayActorAnim,
    Structs::SetActorPosition, Structs::SetActorMaster, Structs::DropLoot, Structs::AutoEquip,
    Structs::UnEquipItemFromSlot, Structs::UnEquipHands, Structs::ReEquipHands, Structs::SetStatic,
    Structs::OpenDoor, Structs::CloseDoor, Structs::ActivateProjectileTrap,
    Structs::DeactivateProjectileTrap, Structs::ActivateTriggerPlate,
    Structs::DeactivateTriggerPlate, Structs::SpawnContainer, Structs::SetLevelState,
    Structs::SetWorldMapLocationState, Structs::RestartLevel, Structs::ChangeLevel,
    Structs::EndGame, Structs::AwardTrophy, Structs::AwardEndGameTrophies, Structs::ShowTrophies,
    Structs::SaveGame, Structs::BlockSaveGame, Structs::EnqueueTutorialMessage,
    Structs::SkipTutorialMessage, Structs::SkipAllTutorialMessages,
    Structs::EnqueueCharMenuTutorialMessage, Structs::SkipCharMenuTutorialMessage,
    Structs::SkipAllCharMenuTutorialMessages, Structs::LockTutorial, Structs::DoTutorial,
    Structs::FlushMessages>;

static_assert(Commands::inIdOrder(), "the command records must be listed in command-id order");

/// The creators of a list's records, in its order.
template <class... T>
constexpr std::array<ScriptCmdDataCreator, sizeof...(T)> CreatorsOf(CommandList<T...>)
{
    return {&GetNewScriptCmdDataInstance<T>...};
}

}  // namespace

const std::array<ScriptCmdDataCreator, SCRIPT_CMD_COUNT> s_scriptCmdDataMap =
    CreatorsOf(Commands{});

void ReleaseScriptCmdData(Structs::ScriptCmd* record)
{
    if (record != nullptr)
    {
        record->finalize();
        delete record;
    }
}

ScriptCmdDataPtr ReadScriptCmdData(IStreamBase* stream, const char* source)
{
    const char* where = source != nullptr ? source : "?";
    std::uint32_t id = 0;
    const std::uint32_t position = stream != nullptr ? stream->tell() : 0;
    if (stream == nullptr || stream->peek(&id, sizeof(id)) != sizeof(id))
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "Level scripts: %s: no command id at byte %u",
                                  where, position);
        return nullptr;
    }
    id = StreamReader::toLittleEndian(id);
    if (id >= SCRIPT_CMD_COUNT)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "Level scripts: %s: unknown command id %u at byte %u", where, id,
                                  position);
        return nullptr;
    }
    ScriptCmdDataPtr record(s_scriptCmdDataMap[id]());
    if (!record->read(stream))
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "Level scripts: %s: command %u at byte %u is cut short or holds "
                                  "a count past the end of the data",
                                  where, id, position);
        return nullptr;
    }
    return record;
}
