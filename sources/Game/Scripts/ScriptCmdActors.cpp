#include "Game/Scripts/ScriptCmdActors.h"

#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"
#include "Game/Quests/QuestSupport.h"
#include "Game/Scripts/ScriptCmdTargets.h"

#include "ferrix/os/Printer.h"

#include <cstring>

namespace
{

/// How far from the marker the other players stand when the party is placed.
constexpr float PARTY_SPACING = 200.0f;
/// The other players of a party, by position in the player manager.
constexpr int OTHER_PLAYERS[] = {1, 2, 3};

/// Moves object to point with its body and visual node.
void Place(GameObject& object, const Point3D<float>& point)
{
    object.SetPosition(point, true);
    object.ForceUpdatePosition();
}

/// Stops character through its controller.
void Stop(Character& character)
{
    ScriptTargets::Command(character, [](v2Controller& controller) { controller.Cmd_Stop(); });
}

void LookActor(const Structs::LookActor& record, int module)
{
    Character* looker = ScriptTargets::FindCharacter(record.Target, module);
    if (looker == nullptr || record.Object == nullptr)
    {
        return;
    }
    GameObject* object = nullptr;
    if (std::strcmp(record.Object, "HighestThreatPlayer") == 0)
    {
        ObjectManager* objects = ObjectManager::GetInstance();
        object = objects != nullptr
                     ? dynamic_cast<GameObject*>(
                           objects->GetObjectByName(record.Object, module, false, record.Target)
                               .GetObject())
                     : nullptr;
    }
    else
    {
        object = ScriptTargets::FindGameObject(record.Object, module);
    }
    if (object == nullptr)
    {
        return;
    }
    const auto lookAt = [object](v2Controller& controller) { controller.Cmd_LookAt(object); };
    if (looker->IsPlayer() && QuestSupport::RunningLevel() != nullptr)
    {
        for (const int player : OTHER_PLAYERS)
        {
            if (Character* other = ScriptTargets::PlayerCharacter(player))
            {
                ScriptTargets::Command(*other, lookAt);
            }
        }
    }
    ScriptTargets::Command(*looker, lookAt);
}

void SetActorPosition(const Structs::SetActorPosition& record, int module)
{
    GameObject* object = ScriptTargets::FindGameObject(record.Target, module);
    const GameObject* marker = ScriptTargets::FindGameObject(record.Position, module);
    if (object == nullptr || marker == nullptr)
    {
        return;
    }
    const Point3D<float> at = marker->GetPosition();
    if (auto* character = dynamic_cast<Character*>(object))
    {
        character->SM_SetIdleState(false);
        if (character->IsPlayer())
        {
            const Point3D<float> around[] = {{at.x - PARTY_SPACING, at.y, at.z},
                                             {at.x + PARTY_SPACING, at.y, at.z},
                                             {at.x, at.y - PARTY_SPACING, at.z}};
            for (int i = 0; i < 3; ++i)
            {
                if (Character* other = ScriptTargets::PlayerCharacter(OTHER_PLAYERS[i]))
                {
                    Place(*other, around[i]);
                }
            }
        }
    }
    Place(*object, at);
}

}  // namespace

// ---- Staging ----

void Script_ActorCmd::Execute(bool skip, int module)
{
    (void)skip;
    using ScriptTargets::FindCharacter;
    using ScriptTargets::FindGameObject;
    switch (GetId())
    {
        case Structs::StopActor::kCommandId:
            if (const auto* record = Data<Structs::StopActor>())
            {
                ScriptTargets::ForEachNamed(
                    record->Target, module, true,
                    [](ObjectBase& object)
                    {
                        if (auto* character = dynamic_cast<Character*>(&object))
                        {
                            Stop(*character);
                        }
                    });
            }
            break;
        case Structs::LookActor::kCommandId:
            if (const auto* record = Data<Structs::LookActor>())
            {
                LookActor(*record, module);
            }
            break;
        case Structs::ShowActor::kCommandId:
            if (const auto* record = Data<Structs::ShowActor>())
            {
                if (GameObject* object = FindGameObject(record->Target, module))
                {
                    object->DisableZoning();
                    object->SetVisible(true);
                }
            }
            break;
        case Structs::HideActor::kCommandId:
            if (const auto* record = Data<Structs::HideActor>())
            {
                if (GameObject* object = FindGameObject(record->Target, module))
                {
                    object->SetVisible(false);
                }
            }
            break;
        case Structs::KillActor::kCommandId:
            if (const auto* record = Data<Structs::KillActor>())
            {
                if (Character* character = FindCharacter(record->Target, module))
                {
                    ScriptTargets::Command(*character, [](v2Controller& controller)
                                           { controller.Cmd_Kill(nullptr, false); });
                }
            }
            break;
        case Structs::SetActorPosition::kCommandId:
            if (const auto* record = Data<Structs::SetActorPosition>())
            {
                SetActorPosition(*record, module);
            }
            break;
        case Structs::SetActorMaster::kCommandId:
            if (const auto* record = Data<Structs::SetActorMaster>())
            {
                Character* target = FindCharacter(record->Target, module);
                Character* master = FindCharacter(record->Master, module);
                if (target != nullptr && master != nullptr)
                {
                    target->AI_SetMaster(master);
                }
            }
            break;
        default:
            break;
    }
}

// ---- Walking ----

void Script_MoveActor::Execute(bool skip, int module)
{
    const auto* record = Data<Structs::MoveActor>();
    Character* walker =
        record != nullptr ? ScriptTargets::FindCharacter(record->Target, module) : nullptr;
    m_walker = ObjectHandle(walker);
    m_wait = record != nullptr && record->Wait && walker != nullptr;
    if (walker == nullptr)
    {
        return;
    }
    m_wasStatic = walker->IsStatic();
    GameObject* destination = ScriptTargets::FindGameObject(record->Destination, module);
    if (destination == nullptr)
    {
        m_wait = false;
        return;
    }
    if (record->Forced)
    {
        walker->DisableCollisions();
    }
    const Point3D<float> at = destination->GetPosition();
    const auto warp = [at](v2Controller& controller) { controller.Cmd_WarpTo(at); };
    if (skip)
    {
        ScriptTargets::Command(*walker, warp);
        return;
    }
    if (m_wasStatic)
    {
        if (!record->Wait)
        {
            return;
        }
        walker->SetPhysicalObject(nullptr, false);
        walker->SetStatic(false);
    }
    ScriptTargets::Command(
        *walker, [destination](v2Controller& controller) { controller.Cmd_MoveTo(destination); });
    if (!walker->m_pfObject.HasPath())
    {
        m_wait = false;
        ScriptTargets::Command(*walker, warp);
        return;
    }
    // A path alone leaves a standing character standing: heading for the destination sets it
    // walking, and the walk follows the path.
    ScriptTargets::Command(
        *walker, [destination](v2Controller& controller) { controller.Cmd_HeadTo(destination); });
}

bool Script_MoveActor::IsBlocking() const
{
    auto* walker = dynamic_cast<Character*>(m_walker.GetObject());
    if (!m_wait || walker == nullptr)
    {
        return false;
    }
    if (walker->m_pfObject.HasPath())
    {
        return true;
    }
    Stop(*walker);
    if (m_wasStatic)
    {
        walker->SetStatic(true);
        walker->Revive(nullptr, true);
    }
    return false;
}

// ---- Scripted animations ----

void Script_PlayActorAnim::Init()
{
    const auto* record = Data<Structs::PlayActorAnim>();
    Character* actor =
        record != nullptr ? ScriptTargets::FindCharacter(record->Target, -1) : nullptr;
    if (actor != nullptr)
    {
        actor->ANIM_AddAnimDictToSet(record->Anim);
        actor->ANIM_AddAnimDictToSet(record->Next);
    }
}

void Script_PlayActorAnim::Execute(bool skip, int module)
{
    const auto* record = Data<Structs::PlayActorAnim>();
    if (skip || record == nullptr)
    {
        return;
    }
    auto* actor = ScriptTargets::FindCharacter(record->Target, module);
    m_actor = ObjectHandle(ScriptTargets::Find(record->Target, module));
    if (actor == nullptr)
    {
        return;
    }
    const std::int32_t row =
        Character::SetScriptedAnimSlot(record->Slot, record->Anim, record->Next);
    if (row < 0)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "Level scripts: PlayActorAnim: slot %d is no scripted animation "
                                  "slot; skipped",
                                  record->Slot);
        m_actor = ObjectHandle();
        return;
    }
    actor->SM_SetAnimState(row, false, true);
}

bool Script_PlayActorAnim::IsBlocking() const
{
    const auto* record = Data<Structs::PlayActorAnim>();
    const auto* actor = dynamic_cast<const Character*>(m_actor.GetObject());
    return record != nullptr && record->Wait && actor != nullptr &&
           actor->SM_GetState() == CharStateMachine::STATE_ANIM;
}
