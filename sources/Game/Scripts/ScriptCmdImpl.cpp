#include "Game/Scripts/ScriptCmdImpl.h"

#include "Game/Scripts/ScriptCmdCamera.h"
#include "Game/Scripts/ScriptCmdCutScene.h"
#include "Game/Scripts/ScriptCmdFlash.h"
#include "Game/Scripts/ScriptCmdFlow.h"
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
        default:
            return std::make_unique<Script_EmptyImpl>();
    }
}
