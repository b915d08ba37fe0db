#include "Game/Scripts/ScriptCmdSound.h"

#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Level/Level.h"
#include "Game/Objects/GameObject.h"
#include "Game/ObjectsSub/Animations/AnimController.h"
#include "Game/Quests/QuestSupport.h"
#include "Game/Scripts/ScriptCmdTargets.h"
#include "Utils/Singleton.h"

namespace
{

/// The fade of a music track started by a script.
constexpr std::int32_t SCRIPT_MUSIC_FADE_MS = 2000;

/// The animation controller of the game object named name, or null.
AnimController* ControllerOf(const char* name, int module)
{
    const GameObject* object = ScriptTargets::FindGameObject(name, module);
    const VisualObject* visual = object != nullptr ? object->GetVisualObject() : nullptr;
    return visual != nullptr ? visual->GetAnimController() : nullptr;
}

}  // namespace

// ---- Sounds and music ----

void Script_SoundCmd::Execute(bool skip, int module)
{
    (void)module;
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    if (sounds == nullptr)
    {
        return;
    }
    switch (GetId())
    {
        case Structs::PlaySound::kCommandId:
            if (const auto* record = Data<Structs::PlaySound>())
            {
                if (record->IsMusic)
                {
                    sounds->PlayMusic(record->SoundID, record->Loop, record->FadeoutTime != 0,
                                      SCRIPT_MUSIC_FADE_MS);
                }
                else if (!skip)
                {
                    (void)sounds->Play(record->SoundID, record->Loop, record->FadeoutTime, 0,
                                       false);
                }
            }
            break;
        case Structs::StopSound::kCommandId:
            if (const auto* record = Data<Structs::StopSound>())
            {
                if (record->IsMusic)
                {
                    sounds->StopMusic(record->FadeoutTime);
                }
                else
                {
                    sounds->Stop(record->SoundID, record->FadeoutTime);
                }
            }
            break;
        case Structs::PlayLevelMusic::kCommandId:
        {
            const auto* record = Data<Structs::PlayLevelMusic>();
            const Level* level = QuestSupport::RunningLevel();
            if (record != nullptr && level != nullptr)
            {
                sounds->PlayMusic(level->m_musicId, true, false, record->FadeoutTime);
                sounds->SetMusicState(sounds->m_ambient ? "ambient" : "combat");
            }
            break;
        }
        case Structs::EnterSafeZone::kCommandId:
            sounds->SetInSafeZoneMusic(true);
            break;
        case Structs::LeaveSafeZone::kCommandId:
            sounds->SetInSafeZoneMusic(false);
            break;
        default:
            break;
    }
}

// ---- Animations ----

void Script_PlayAnimCmd::Execute(bool skip, int module)
{
    if (skip)
    {
        return;
    }
    if (const auto* byId = Data<Structs::PlayAnimById>())
    {
        if (AnimController* controller = ControllerOf(byId->Target, module))
        {
            (void)controller->PlayClip(static_cast<unsigned>(byId->AnimID), byId->Loop, 0, 0);
        }
    }
    else if (const auto* byName = Data<Structs::PlayAnimByName>())
    {
        AnimController* controller = ControllerOf(byName->Target, module);
        if (controller != nullptr && byName->AnimName != nullptr)
        {
            (void)controller->PlayClip(byName->AnimName, byName->Loop, 0, 0);
        }
    }
}

// ---- Effects ----

void Script_EffectCmd::Init()
{
    if (const auto* record = Data<Structs::PlayEffect>())
    {
        Singleton<VisualFXManager>::s_inst.RegisterFXSetToLoad(record->Effect);
    }
}

void Script_EffectCmd::Execute(bool skip, int module)
{
    VisualFXManager& effects = Singleton<VisualFXManager>::s_inst;
    if (const auto* play = Data<Structs::PlayEffect>())
    {
        if (!skip)
        {
            const Point3D<float> at(static_cast<float>(play->Offset.x),
                                    static_cast<float>(play->Offset.y),
                                    static_cast<float>(play->Offset.z));
            effects.PlayAnimFXSet(play->Effect, at,
                                  ScriptTargets::FindGameObject(play->Target, module), nullptr);
        }
    }
    else if (const auto* stop = Data<Structs::StopEffect>())
    {
        effects.DropAnimatedFXSetByID(stop->Effect);
    }
}
