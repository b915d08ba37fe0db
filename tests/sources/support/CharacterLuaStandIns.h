#pragma once

#include "Game/Controllers/v2Controller.h"
#include "Game/Objects/Characters/AI/CharAIScript.h"
#include "Game/Objects/Characters/AIScripts/AISDefault.h"
#include "Game/Objects/Characters/Character.h"
#include "Utils/sfc/script/lua/Binder.h"

#include <memory>

/// Stand-ins for the character functions the sample AI and skill scripts call that the
/// character's own Lua binding does not give yet (timers, skills, targets, moves and rolls),
/// bound into every AI script made while a ScopedCharacterLuaStandIns lives. Each acts on the
/// script's character through the same operations the binding will use.
namespace character_lua_stand_ins
{

namespace lua = sfc::script::lua;

inline Character* Owner(void* script)
{
    return static_cast<CharAIScript*>(script)->GetCharacter();
}

inline void StartTimer(const lua::Arguments& a, lua::ReturnValues& r, void* s)
{
    constexpr int SCRIPT_TIMER_EVENT = 53;
    if (a.is(0, lua::Value::KIND_NUMBER))
    {
        r.add().setNumber(static_cast<float>(Owner(s)->TMR_Start(
            static_cast<std::uint32_t>(a.integerAt(0)), 0, SCRIPT_TIMER_EVENT, nullptr)));
    }
}

inline void DoSkill(const lua::Arguments& a, lua::ReturnValues& r, void* s)
{
    r.add().setBool(a.is(0, lua::Value::KIND_NUMBER) &&
                    Owner(s)->AI_UseSkill(static_cast<unsigned long>(a.integerAt(0))));
}

inline void HasTarget(const lua::Arguments&, lua::ReturnValues& r, void* s)
{
    r.add().setBool(Owner(s)->AI_GetTarget() != nullptr);
}

inline void GetTarget(const lua::Arguments&, lua::ReturnValues& r, void* s)
{
    r.add().setUserData(Owner(s)->AI_GetTarget());
}

inline void SetTarget(const lua::Arguments& a, lua::ReturnValues&, void* s)
{
    if (a.is(0, lua::Value::KIND_USER_DATA))
    {
        Owner(s)->AI_SetTarget(GameObject::FromUser(a.at(0)->getUserData()), false);
    }
}

inline void Stop(const lua::Arguments&, lua::ReturnValues&, void* s)
{
    if (v2Controller* controller = Owner(s)->GetController())
    {
        controller->Cmd_Stop();
    }
}

/// Moves, attacks, flees and rolls do nothing here: the scripts' states are what is watched.
inline void Nothing(const lua::Arguments&, lua::ReturnValues&, void*) {}

inline void Bind(CharAIScript& script)
{
    lua::Binder& binder = script.GetBinder();
    binder.bindFunction("StartTimer", &StartTimer, &script);
    binder.bindFunction("DoSkill", &DoSkill, &script);
    binder.bindFunction("HasTarget", &HasTarget, &script);
    binder.bindFunction("GetTarget", &GetTarget, &script);
    binder.bindFunction("SetTarget", &SetTarget, &script);
    binder.bindFunction("Stop", &Stop, &script);
    for (const char* name :
         {"MoveTo", "Attack", "Flee", "SkillCombatRoll__", "SpellCombatRoll", "RegenHP"})
    {
        binder.bindFunction(name, &Nothing, &script);
    }
}

inline std::unique_ptr<CharAIScript> Make(CharAIScript::Kind kind, const char* file)
{
    std::unique_ptr<CharAIScript> script = AISDefault::MakeBuiltIn(kind, file);
    Bind(*script);
    return script;
}

}  // namespace character_lua_stand_ins

/// Installs the built-in script maker with the stand-ins for the life of the object.
class ScopedCharacterLuaStandIns
{
public:
    ScopedCharacterLuaStandIns() { CharAIScript::s_maker = &character_lua_stand_ins::Make; }
    ~ScopedCharacterLuaStandIns() { CharAIScript::s_maker = nullptr; }
    ScopedCharacterLuaStandIns(const ScopedCharacterLuaStandIns&) = delete;
    ScopedCharacterLuaStandIns& operator=(const ScopedCharacterLuaStandIns&) = delete;
};
