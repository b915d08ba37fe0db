// The character functions of the skill contract: the cooldown timers of the skill and spell
// scripts, the launch of a skill's projectile and the choice of what it homes on. Ids and indexes
// come as Lua numbers, so each is taken only when a float holds it exactly.
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Objects/Characters/AI/CharAISkillScript.h"
#include "Game/Objects/Characters/AI/LuaIds.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Projectiles/Projectile.h"
#include "Utils/Assert.h"

namespace lua = sfc::script::lua;

namespace
{

/// The timer id argument at index: a whole number, or nil (or none) for no timer; false for
/// another value.
bool TimerArgument(const lua::Arguments& arguments, std::size_t index, std::int32_t& id)
{
    if (arguments.size() <= index || arguments.is(index, lua::Value::KIND_NIL))
    {
        id = CharAISkillScript::NO_TIMER;
        return true;
    }
    std::uint32_t value = 0;
    if (!lua_ids::FromValue(arguments.at(index), value))
    {
        return false;
    }
    id = static_cast<std::int32_t>(value);
    return true;
}

}  // namespace

void Character::_SetSkillCooldownTimerId(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    std::uint32_t skill = 0;
    std::int32_t timer = CharAISkillScript::NO_TIMER;
    if (self == nullptr || !lua_ids::FromValue(arguments.at(0), skill) ||
        !TimerArgument(arguments, 1, timer))
    {
        return;
    }
    if (CharAISkillScript* handle = self->AI_GetSkillScript(skill))
    {
        handle->SetCooldownTimer(timer);
    }
}

void Character::_SetSpellCooldownTimerId(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    std::int32_t timer = CharAISkillScript::NO_TIMER;
    if (self == nullptr || !TimerArgument(arguments, 0, timer))
    {
        return;
    }
    for (std::uint32_t spell = 0; spell < self->AI_GetSpellScriptCount(); ++spell)
    {
        if (CharAISkillScript* handle = self->AI_GetSpellScriptAt(spell))
        {
            handle->SetCooldownTimer(timer);
        }
    }
}

void Character::_SpawnSkillProjectile(const LuaArgs& arguments, LuaResults& results, void* object)
{
    Character* self = FromLuaUser(object);
    std::uint32_t skill = 0;
    std::uint32_t row = 0;
    if (self == nullptr || !lua_ids::FromValue(arguments.at(0), skill) ||
        !lua_ids::FromValue(arguments.at(1), row) ||
        Arrays::RowAt<Arrays::ProjectileTable>(static_cast<std::int32_t>(row)) == nullptr)
    {
        return;
    }
    CharAISkillScript* handle = self->AI_GetSkillScript(skill);
    ASSERT(handle != nullptr &&
           "script && \"WOW! If a non-existing script was able to call this method, MIRACLE!\"");
    if (handle == nullptr)
    {
        return;
    }
    Projectile* projectile =
        arguments.is(2, lua::Value::KIND_NUMBER)
            ? handle->SpawnProjectile(row, arguments.at(2)->getNumber())
            : handle->SpawnProjectile(
                  row, arguments.is(2, lua::Value::KIND_BOOLEAN) && arguments.at(2)->getBool());
    if (projectile == nullptr)
    {
        return;
    }
    GameObject* from = arguments.is(2, lua::Value::KIND_USER_DATA)
                           ? GameObject::FromUser(arguments.at(2)->getUserData())
                           : nullptr;
    if (from != nullptr)
    {
        Point3D<float> at = projectile->GetPosition();
        at.x = from->GetPosition().x;
        at.y = from->GetPosition().y;
        projectile->SetPosition(at, true);
        GameObject* to = arguments.is(3, lua::Value::KIND_USER_DATA)
                             ? GameObject::FromUser(arguments.at(3)->getUserData())
                             : nullptr;
        if (to != nullptr)
        {
            projectile->SetDestination(to->GetPosition());
        }
    }
    // The projectile's id, never its address: a script's later use is checked.
    results.add().setLuaId(projectile);
}

void Projectile::_SetProjectileTarget(const LuaArgs& arguments, LuaResults&, void*)
{
    // Only the id a launch handed out names a projectile; a forged or stale one, or the id of
    // another kind of object, names none.
    auto* projectile = arguments.is(0, lua::Value::KIND_POINTER)
                           ? dynamic_cast<Projectile*>(arguments.at(0)->getUserData())
                           : nullptr;
    GameObject* target = arguments.is(1, lua::Value::KIND_USER_DATA)
                             ? GameObject::FromUser(arguments.at(1)->getUserData())
                             : nullptr;
    if (projectile != nullptr && projectile->IsInFlight() && target != nullptr)
    {
        projectile->SetTarget(target);
    }
}
