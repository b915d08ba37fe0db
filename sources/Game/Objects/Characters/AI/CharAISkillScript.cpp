#include "Game/Objects/Characters/AI/CharAISkillScript.h"

#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Objects/Characters/AI/CharAIScript.h"
#include "Game/Objects/Characters/AI/LuaIds.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Projectiles/ProjectileManager.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include <cstdint>

// Every call first selects the skill in the shared Lua state ("SetSkill" with the file name and
// the index), then calls the skill function by its contract name; "_commons" of the skills
// folder routes it to the selected skill. A skill projectile carries its handle as user data;
// the callbacks find the handle again among its launcher's skills, so a projectile that outlives
// a reload of the skills no longer reaches the old handle.

namespace lua = sfc::script::lua;

namespace
{

/// The first result as a boolean, or fallback when there is none.
bool FirstBool(const lua::ReturnValues& results, bool fallback)
{
    const lua::Value* first = results.at(0);
    return first != nullptr ? first->getBool() : fallback;
}

/// Whether id is a row of the projectile table.
bool IsProjectileRow(unsigned long id)
{
    return id <= static_cast<unsigned long>(INT32_MAX) &&
           Arrays::RowAt<Arrays::ProjectileTable>(static_cast<std::int32_t>(id)) != nullptr;
}

}  // namespace

CharAISkillScript::CharAISkillScript(Character* owner, const char* name, std::int32_t index)
    : m_character(owner), m_name(name != nullptr ? name : ""), m_index(index)
{
    ASSERT(owner != nullptr && "c");
    ASSERT(name != nullptr && "name");
    m_select.add().setString(m_name.c_str());
    m_select.add().setNumber(static_cast<float>(index));
}

// ---- Calls ----

CharAIScript* CharAISkillScript::Select()
{
    CharAIScript* script = m_character != nullptr ? m_character->AI_GetScript() : nullptr;
    if (script == nullptr)
    {
        return nullptr;
    }
    lua::ReturnValues ignored;
    return script->CallReported(m_name.c_str(), "SetSkill", m_select, ignored) ? script : nullptr;
}

bool CharAISkillScript::CallSkill(const char* function, const lua::Arguments& arguments,
                                  lua::ReturnValues& results)
{
    CharAIScript* script = Select();
    return script != nullptr && script->CallReported(m_name.c_str(), function, arguments, results);
}

bool CharAISkillScript::CallSkill(const char* function, lua::ReturnValues& results)
{
    const lua::Arguments none;
    return CallSkill(function, none, results);
}

bool CharAISkillScript::OnSkillCheck_Usable()
{
    lua::ReturnValues results;
    return CallSkill("OnSkillCheck", results) && results.size() >= 1 && results.at(0)->getBool();
}

bool CharAISkillScript::OnSkillCheck_Active()
{
    lua::ReturnValues results;
    return CallSkill("OnSkillCheck", results) && results.size() >= 2 && results.at(1)->getBool();
}

bool CharAISkillScript::OnPreSkill()
{
    lua::ReturnValues results;
    return CallSkill("OnPreSkill", results) && FirstBool(results, true);
}

bool CharAISkillScript::OnSkill()
{
    lua::ReturnValues results;
    return CallSkill("OnSkill", results) && FirstBool(results, true);
}

void CharAISkillScript::OnPostSkill()
{
    lua::ReturnValues ignored;
    (void)CallSkill("OnPostSkill", ignored);
}

void CharAISkillScript::OnSkillUpdate()
{
    lua::ReturnValues ignored;
    (void)CallSkill("OnSkillUpdate", ignored);
}

void CharAISkillScript::OnSkillCleanUp()
{
    lua::ReturnValues ignored;
    (void)CallSkill("OnSkillCleanUp", ignored);
}

// ---- Information and cooldown ----

bool CharAISkillScript::TimerLeft(std::uint32_t id, float& left) const
{
    std::uint32_t elapsed = 0;
    std::uint32_t duration = 0;
    if (m_character == nullptr || !m_character->TMR_TimeLeft(id, elapsed, duration) ||
        duration == 0)
    {
        return false;
    }
    left = 1.0f - static_cast<float>(elapsed) / static_cast<float>(duration);
    return true;
}

void CharAISkillScript::GetInfo(unsigned long info, float* out)
{
    if (m_character == nullptr || m_character->AI_GetScript() == nullptr)
    {
        if (out != nullptr)
        {
            *out = 0.0f;
        }
        return;
    }
    if (!lua_ids::Fits(info))
    {
        return;
    }
    lua::Arguments arguments;
    arguments.add().setNumber(static_cast<float>(info));
    lua::ReturnValues results;
    if (!CallSkill("OnSkillInfo", arguments, results) || out == nullptr)
    {
        return;
    }
    *out = 0.0f;
    std::uint32_t timer = 0;
    float left = 0.0f;
    if (lua_ids::FromValue(results.at(0), timer) && TimerLeft(timer, left))
    {
        *out = left;
    }
}

float CharAISkillScript::GetCooldown() const
{
    float left = 0.0f;
    return m_cooldownTimer != NO_TIMER &&
                   TimerLeft(static_cast<std::uint32_t>(m_cooldownTimer), left)
               ? left
               : 0.0f;
}

// ---- Projectiles ----

Projectile* CharAISkillScript::SpawnProjectile(unsigned long id, bool aim)
{
    if (!IsProjectileRow(id))
    {
        return nullptr;
    }
    return Singleton<ProjectileManager>::s_inst.Spawn(
        static_cast<int>(id), m_character, nullptr, &_ProjectileCheck, &_ProjectileHit, this, aim);
}

Projectile* CharAISkillScript::SpawnProjectile(unsigned long id, float angle)
{
    if (!IsProjectileRow(id))
    {
        return nullptr;
    }
    return Singleton<ProjectileManager>::s_inst.Spawn(static_cast<int>(id), m_character, nullptr,
                                                      &_ProjectileCheck, &_ProjectileHit, this,
                                                      angle);
}

int CharAISkillScript::AskProjectile(Projectile* projectile, void* handle, const char* function)
{
    constexpr int PASS = 1;
    constexpr int TAKE = 0;
    Character* owner =
        projectile != nullptr
            ? Character::FromLuaUser(static_cast<lua::UserData*>(projectile->GetOwner()))
            : nullptr;
    auto* self = static_cast<CharAISkillScript*>(handle);
    if (owner == nullptr || !owner->AI_HoldsSkillScript(self) || owner->AI_GetScript() == nullptr)
    {
        return PASS;
    }
    CharAIScript* script = self->Select();
    if (script == nullptr)
    {
        return TAKE;
    }
    lua::Arguments arguments;
    arguments.add().setUserData(projectile->GetHitObject());
    arguments.add().setPointer(projectile);
    lua::ReturnValues results;
    const bool ran = script->CallReported(self->m_name.c_str(), function, arguments, results);
    const lua::Value* first = results.at(0);
    return ran && first != nullptr && first->isBool() && !first->getBool() ? PASS : TAKE;
}

int CharAISkillScript::_ProjectileCheck(Projectile* projectile, void* handle)
{
    return AskProjectile(projectile, handle, "OnDelayedSkillCheck");
}

int CharAISkillScript::_ProjectileHit(Projectile* projectile, void* handle)
{
    return AskProjectile(projectile, handle, "OnDelayedSkill");
}
