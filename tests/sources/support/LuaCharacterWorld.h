#pragma once

#include "Core/Application/Application.h"
#include "Game/Objects/Characters/AIScripts/AISDefault.h"
#include "Game/Objects/Characters/Character.h"
#include "Utils/Singleton.h"
#include "support/CharacterWorld.h"
#include "support/SampleBundle.h"

#include <cstdint>

/// A running level whose characters run the game's AI scripts with the sample bundle's Lua AI,
/// skill and spell scripts, one frame of FRAME_MS at a time on the application's clock.
class LuaCharacterWorld : public CharacterWorld
{
protected:
    static constexpr std::uint32_t FRAME_MS = 100;

    LuaCharacterWorld()
    {
        CharAIScript::s_maker = &AISDefault::MakeBuiltIn;
        Character::ClearConcurrentAI();
        Singleton<Application>::s_inst.m_dt = FRAME_MS;
    }
    ~LuaCharacterWorld() override
    {
        CharAIScript::s_maker = nullptr;
        Singleton<Application>::s_inst.m_dt = 0;
        Character::ClearConcurrentAI();
        CharAI::SetUpdateTimer(-1);
    }

    /// One frame as the level runs it.
    void Frame()
    {
        ++Singleton<Application>::s_inst.m_frameCount;
        CharAI::StepResetAvailableStep();
        m_manager.Update(1.0f);
        CharAI::IncUpdateQueue();
    }
    /// A character of row at position, its scripts loaded and its zoning off; not owned.
    Character* Placed(const char* name, const char* row, Point3D<float> position)
    {
        Character* c = MakeCharacter(name, row);
        c->InitFinal();
        while (!c->IsScriptProcessLoaded())
        {
            CharAI::StepResetAvailableStep();
            (void)c->LoadNInitScriptProcess(true);
        }
        c->SetPosition(position, true);
        c->DisableZoning();
        return c;
    }

    BundleLuaFiles m_lua;
};
