#include "Game/Scripts/ScriptCmdCharacters.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Quests/QuestSupport.h"
#include "Game/Scripts/ScriptCmdTargets.h"
#include "Utils/Singleton.h"

#include "ferrix/os/Printer.h"

namespace
{

/// Applies apply to every character among the objects named (or "All") in module.
template <class Apply>
void ForEachCharacter(const char* name, int module, Apply apply)
{
    ScriptTargets::ForEachNamed(name, module, false,
                                [&](ObjectBase& object)
                                {
                                    if (auto* character = dynamic_cast<Character*>(&object))
                                    {
                                        apply(*character);
                                    }
                                });
}

/// Puts character into the idle state unless it is dead, in limbus or waiting to spawn.
void PutInIdle(Character& character)
{
    const std::int32_t state = character.SM_GetState();
    if (character.IsDead() || state == CharStateMachine::STATE_DEAD ||
        state == CharStateMachine::STATE_LIMBUS || state == CharStateMachine::STATE_PRESPAWN)
    {
        return;
    }
    character.SM_SetIdleState(Script_CharacterCmd::waitForAnim);
}

/// The local player's character when faery is one of its faeries; else null (logged for a
/// faery out of range).
Character* FaeryOwner(std::int32_t faery, const char* command)
{
    Character* local = ScriptTargets::LocalCharacter();
    if (local == nullptr)
    {
        return nullptr;
    }
    if (faery < 0 || faery >= local->SG_GetFaerieCount(-1))
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "Level scripts: %s: the player has no faery %d; skipped", command,
                                  faery);
        return nullptr;
    }
    return local;
}

/// Raises the level of faery for the local player; online only on the device that hosts the
/// game and has hosted it from the start, so that the shared game raises it once.
void IncFaeryLevel(std::int32_t faery)
{
    Character* local = FaeryOwner(faery, "IncFaeryLevel");
    if (local == nullptr)
    {
        return;
    }
    const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    if (QuestSupport::IsOnlineGame() &&
        (!QuestSupport::IsHosting() || (players != nullptr && players->m_hostChangedInLevel)))
    {
        return;
    }
    (void)local->IncFaeryLevel(faery);
}

/// Remembers the inventory indices of the items in both hands (-1 for an empty hand), then
/// empties the main hand and the off hand.
void UnEquipHands(Character& character)
{
    for (int hand = 0; hand < 2; ++hand)
    {
        const ItemInstance* item = character.GetEquippedItem(ItemInventory::SLOT_MAIN_HAND + hand);
        character.m_handItemIndices[hand] = item != nullptr ? character.GetItemIndex(item) : -1;
    }
    character.UnEquipItemFromSlot(ItemInventory::SLOT_MAIN_HAND);
    character.UnEquipItemFromSlot(ItemInventory::SLOT_OFF_HAND);
}

/// Puts the remembered items back into the hands; the memory stays.
void ReEquipHands(Character& character)
{
    for (int hand = 0; hand < 2; ++hand)
    {
        if (character.m_handItemIndices[hand] != -1)
        {
            character.EquipItemToSlot(ItemInventory::SLOT_MAIN_HAND + hand,
                                      character.m_handItemIndices[hand]);
        }
    }
}

}  // namespace

void Script_CharacterCmd::Execute(bool skip, int module)
{
    using ScriptTargets::FindCharacter;
    switch (GetId())
    {
        case Structs::SetFaeryState::kCommandId:
            if (const auto* record = Data<Structs::SetFaeryState>())
            {
                // The record keeps the faery unsigned; the faeries are counted signed.
                const auto faery = static_cast<std::int32_t>(record->Faery);
                if (Character* local = FaeryOwner(faery, "SetFaeryState"))
                {
                    (void)local->SetFaeryState(faery, record->State);
                }
            }
            break;
        case Structs::IncFaeryLevel::kCommandId:
            if (const auto* record = Data<Structs::IncFaeryLevel>())
            {
                IncFaeryLevel(static_cast<std::int32_t>(record->Faery));
            }
            break;
        case Structs::PutCharacterInLimbus::kCommandId:
            if (const auto* record = Data<Structs::PutCharacterInLimbus>())
            {
                if (Character* character = FindCharacter(record->Target, module))
                {
                    character->SM_SetLimbusState(record->AutoSpawn);
                }
            }
            break;
        case Structs::SpawnCharacter::kCommandId:
            if (const auto* record = Data<Structs::SpawnCharacter>())
            {
                if (Character* character = FindCharacter(record->Target, module))
                {
                    character->SM_SetSpawnState(false, false);
                }
            }
            break;
        case Structs::PutCharacterInIdle::kCommandId:
            if (const auto* record = Data<Structs::PutCharacterInIdle>())
            {
                waitForAnim = !skip;
                ForEachCharacter(record->Target, module, PutInIdle);
            }
            break;
        case Structs::MarkCharacterAsScripted::kCommandId:
            if (const auto* record = Data<Structs::MarkCharacterAsScripted>())
            {
                const bool enable = record->Enable;
                ForEachCharacter(record->Target, module,
                                 [enable](Character& character)
                                 { character.m_isScripted = enable; });
            }
            break;
        case Structs::AISetInt::kCommandId:
            if (const auto* record = Data<Structs::AISetInt>())
            {
                Character* character = FindCharacter(record->Target, module);
                LuaScript* script = character != nullptr ? character->AI_GetScript() : nullptr;
                if (script != nullptr && record->Name != nullptr)
                {
                    script->SetInt(record->Name, record->Value);
                }
            }
            break;
        case Structs::DropLoot::kCommandId:
            if (const auto* record = Data<Structs::DropLoot>())
            {
                if (Character* from = FindCharacter(record->From, module))
                {
                    from->DropLoot(ScriptTargets::FindGameObject(record->To, module));
                }
            }
            break;
        case Structs::AutoEquip::kCommandId:
            if (const auto* record = Data<Structs::AutoEquip>())
            {
                if (Character* character = FindCharacter(record->Target, module))
                {
                    character->EquipAllSlotsAuto();
                }
            }
            break;
        case Structs::UnEquipItemFromSlot::kCommandId:
            if (const auto* record = Data<Structs::UnEquipItemFromSlot>())
            {
                if (Character* character = FindCharacter(record->Target, module))
                {
                    character->UnEquipItemFromSlot(record->SlotID);
                }
            }
            break;
        case Structs::UnEquipHands::kCommandId:
            if (const auto* record = Data<Structs::UnEquipHands>())
            {
                if (Character* character = FindCharacter(record->Target, module))
                {
                    UnEquipHands(*character);
                }
            }
            break;
        case Structs::ReEquipHands::kCommandId:
            if (const auto* record = Data<Structs::ReEquipHands>())
            {
                if (Character* character = FindCharacter(record->Target, module))
                {
                    ReEquipHands(*character);
                }
            }
            break;
        case Structs::SetStatic::kCommandId:
            if (const auto* record = Data<Structs::SetStatic>())
            {
                Character* character = FindCharacter(record->Target, module);
                if (record->Static && character != nullptr)
                {
                    character->SetStatic(true);
                }
            }
            break;
        default:
            // AIEnableTimer, AIResetTimer, AIDoSkill, AISetHP and AIChangeScript keep their
            // records and do nothing.
            break;
    }
}
