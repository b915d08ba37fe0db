#include "Game/Scripts/ScriptCmdImpl.h"

#include "Game/Scripts/ScriptCmdActors.h"
#include "Game/Scripts/ScriptCmdCamera.h"
#include "Game/Scripts/ScriptCmdCharacters.h"
#include "Game/Scripts/ScriptCmdCutScene.h"
#include "Game/Scripts/ScriptCmdFlash.h"
#include "Game/Scripts/ScriptCmdFlow.h"
#include "Game/Scripts/ScriptCmdLevelFlow.h"
#include "Game/Scripts/ScriptCmdMessages.h"
#include "Game/Scripts/ScriptCmdSound.h"
#include "Game/Scripts/ScriptCmdWorldObjects.h"

#include <utility>

void ScriptCmdImpl::SetData(int id, ScriptCmdDataPtr data)
{
    m_id = id;
    m_data = std::move(data);
}

std::unique_ptr<ScriptCmdImpl> CreateScriptCmdImpl(int id)
{
    if (id < 0 || id >= static_cast<int>(SCRIPT_CMD_COUNT))
    {
        return nullptr;
    }
    switch (id)
    {
        case Structs::ExecScript::kCommandId:
            return std::make_unique<Script_ExecScript>();
        case Structs::PlayCamera::kCommandId:
            return std::make_unique<Script_PlayCamera>();
        case Structs::SetCameraClip::kCommandId:
            return std::make_unique<Script_SetCameraClip>();
        case Structs::WaitCamera::kCommandId:
            return std::make_unique<Script_WaitCamera>();
        case Structs::SetCameraTarget::kCommandId:
            return std::make_unique<Script_SetCameraTarget>();
        case Structs::ShowFlash::kCommandId:
            return std::make_unique<Script_FlashCmd>(true);
        case Structs::HideFlash::kCommandId:
            return std::make_unique<Script_FlashCmd>(false);
        case Structs::LockCharacter::kCommandId:
            return std::make_unique<Script_LockCharacterCmd>(true);
        case Structs::UnlockCharacter::kCommandId:
            return std::make_unique<Script_LockCharacterCmd>(false);
        case Structs::Wait::kCommandId:
            return std::make_unique<Script_Wait>();
        case Structs::EnterCutSceneMode::kCommandId:
            return std::make_unique<Script_CutSceneCmd>(true);
        case Structs::ExitCutSceneMode::kCommandId:
            return std::make_unique<Script_CutSceneCmd>(false);
        case Structs::OpenDoor::kCommandId:
            return std::make_unique<Script_DoorCmd>(true);
        case Structs::CloseDoor::kCommandId:
            return std::make_unique<Script_DoorCmd>(false);
        case Structs::ActivateProjectileTrap::kCommandId:
            return std::make_unique<Script_ActivateCmd<Structs::ActivateProjectileTrap,
                                                       ObjectBase::GO_PROJECTILE_TRAP, true>>();
        case Structs::DeactivateProjectileTrap::kCommandId:
            return std::make_unique<Script_ActivateCmd<Structs::DeactivateProjectileTrap,
                                                       ObjectBase::GO_PROJECTILE_TRAP, false>>();
        case Structs::ActivateTriggerPlate::kCommandId:
            return std::make_unique<Script_ActivateCmd<Structs::ActivateTriggerPlate,
                                                       ObjectBase::GO_TRIGGER_PLATE, true>>();
        case Structs::DeactivateTriggerPlate::kCommandId:
            return std::make_unique<Script_ActivateCmd<Structs::DeactivateTriggerPlate,
                                                       ObjectBase::GO_TRIGGER_PLATE, false>>();
        case Structs::SpawnContainer::kCommandId:
            return std::make_unique<Script_SpawnContainer>();
        case Structs::PlaySound::kCommandId:
        case Structs::StopSound::kCommandId:
        case Structs::PlayLevelMusic::kCommandId:
        case Structs::EnterSafeZone::kCommandId:
        case Structs::LeaveSafeZone::kCommandId:
            return std::make_unique<Script_SoundCmd>();
        case Structs::PlayAnimById::kCommandId:
        case Structs::PlayAnimByName::kCommandId:
            return std::make_unique<Script_PlayAnimCmd>();
        case Structs::PlayEffect::kCommandId:
        case Structs::StopEffect::kCommandId:
            return std::make_unique<Script_EffectCmd>();
        case Structs::SetFaeryState::kCommandId:
        case Structs::IncFaeryLevel::kCommandId:
        case Structs::PutCharacterInLimbus::kCommandId:
        case Structs::SpawnCharacter::kCommandId:
        case Structs::PutCharacterInIdle::kCommandId:
        case Structs::MarkCharacterAsScripted::kCommandId:
        case Structs::AIEnableTimer::kCommandId:
        case Structs::AIResetTimer::kCommandId:
        case Structs::AIDoSkill::kCommandId:
        case Structs::AISetHP::kCommandId:
        case Structs::AIChangeScript::kCommandId:
        case Structs::AISetInt::kCommandId:
        case Structs::DropLoot::kCommandId:
        case Structs::AutoEquip::kCommandId:
        case Structs::UnEquipItemFromSlot::kCommandId:
        case Structs::UnEquipHands::kCommandId:
        case Structs::ReEquipHands::kCommandId:
        case Structs::SetStatic::kCommandId:
            return std::make_unique<Script_CharacterCmd>();
        case Structs::StopActor::kCommandId:
        case Structs::LookActor::kCommandId:
        case Structs::ShowActor::kCommandId:
        case Structs::HideActor::kCommandId:
        case Structs::KillActor::kCommandId:
        case Structs::SetActorPosition::kCommandId:
        case Structs::SetActorMaster::kCommandId:
            return std::make_unique<Script_ActorCmd>();
        case Structs::MoveActor::kCommandId:
            return std::make_unique<Script_MoveActor>();
        case Structs::PlayActorAnim::kCommandId:
            return std::make_unique<Script_PlayActorAnim>();
        case Structs::SetLevelState::kCommandId:
        case Structs::SetWorldMapLocationState::kCommandId:
        case Structs::RestartLevel::kCommandId:
        case Structs::ChangeLevel::kCommandId:
        case Structs::EndGame::kCommandId:
        case Structs::AwardTrophy::kCommandId:
        case Structs::AwardEndGameTrophies::kCommandId:
        case Structs::SaveGame::kCommandId:
        case Structs::BlockSaveGame::kCommandId:
            return std::make_unique<Script_LevelFlowCmd>();
        case Structs::ShowTrophies::kCommandId:
            return std::make_unique<Script_ShowTrophies>();
        case Structs::StartDialog::kCommandId:
        case Structs::StartDialogID::kCommandId:
        case Structs::WaitDialog::kCommandId:
        case Structs::EnqueueTutorialMessage::kCommandId:
        case Structs::SkipTutorialMessage::kCommandId:
        case Structs::SkipAllTutorialMessages::kCommandId:
        case Structs::EnqueueCharMenuTutorialMessage::kCommandId:
        case Structs::SkipCharMenuTutorialMessage::kCommandId:
        case Structs::SkipAllCharMenuTutorialMessages::kCommandId:
        case Structs::LockTutorial::kCommandId:
        case Structs::DoTutorial::kCommandId:
        case Structs::FlushMessages::kCommandId:
            return std::make_unique<Script_MessageCmd>();
        default:
            return std::make_unique<Script_EmptyImpl>();
    }
}
