// The functions a character gives Lua on top of a game object's: registration, movement and
// facing, attack and kill, target, master and aggro, states and scripted animations, skills and
// spot targeting. Properties, buffs, rolls, timers and queries are in Character_LuaProperties.cpp.
//
// Every function is a thin adapter: it checks the kinds and ranges of its arguments and, on a
// mismatch, returns nothing and changes nothing; it never raises a Lua error. Objects arrive as
// checked ids (Value::getUserData), so a stale object reads as none.
#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/GameObjectLuaArguments.h"
#include "Game/Objects/Projectiles/Projectile.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"
#include "Utils/sfc/script/lua/Binder.h"

#include <cmath>

namespace lua = sfc::script::lua;
using namespace ObjectLua;

namespace
{

constexpr float RADIANS_PER_DEGREE = 0.0174532924f;
constexpr float WARP_BEHIND_DISTANCE = 100.0f;
/// The state-flag bits that only scripts write: rotation lock and skill break.
constexpr std::uint32_t ROTATION_LOCK_BIT = 1u << 14;
constexpr std::uint32_t SKILL_BREAK_BIT = 1u << 16;
/// The reserved animation-template rows of scripted animations: one of two steps per slot from
/// row 15, one of one step per slot from row 20.
constexpr std::int32_t SCRIPTED_ANIM_FIRST_ROW = 15;
constexpr std::int32_t SCRIPTED_ANIM_FOLLOW_ROW = 20;

/// The character's controller, or null.
v2Controller* ControllerOf(Character& self)
{
    return self.GetController();
}

/// The destination of the point forms of MoveTo, WarpTo and HeadTo: three numbers, in the
/// character's own frame when the fourth argument is true. False for no point form.
bool ReadDestination(Character& self, const lua::Arguments& arguments, Point3D<float>& point)
{
    if (arguments.size() < 3 ||
        !(IsNumber(arguments, 0) || IsNumber(arguments, 1) || IsNumber(arguments, 2)))
    {
        return false;
    }
    const Point3D<float> offsets(Number(arguments, 0), Number(arguments, 1), Number(arguments, 2));
    point = IsTrue(arguments, 3) ? OwnFramePoint(self, offsets) : offsets;
    return true;
}

/// Which controller command a point form issues.
enum class Travel
{
    MOVE,
    WARP,
    HEAD,
};

void TravelTo(Character& self, const lua::Arguments& arguments, Travel travel)
{
    v2Controller* controller = ControllerOf(self);
    if (controller == nullptr)
    {
        return;
    }
    if (arguments.size() == 1)
    {
        GameObject* target = ObjectAt(arguments, 0);
        if (target == nullptr)
        {
            return;
        }
        if (travel == Travel::WARP)
        {
            controller->Cmd_WarpTo(target->GetPosition());
        }
        else
        {
            controller->Cmd_MoveTo(target);
        }
        return;
    }
    Point3D<float> point;
    if (!ReadDestination(self, arguments, point))
    {
        return;
    }
    switch (travel)
    {
        case Travel::MOVE:
            controller->Cmd_MoveTo(point);
            break;
        case Travel::WARP:
            controller->Cmd_WarpTo(point);
            break;
        case Travel::HEAD:
            controller->Cmd_HeadTo(point);
            break;
    }
}

/// The skill index of argument 0 when it lies below the character's skill count.
bool SkillIndex(const Character& self, const lua::Arguments& arguments, std::uint32_t& index)
{
    const Structs::SkillList* list = self.GetCharSkillList();
    if (list == nullptr || !IsNumber(arguments, 0))
    {
        return false;
    }
    index = Unsigned(arguments, 0);
    return index < list->ListSize;
}

/// Sets or clears bit of the state-flag word: a true argument clears it.
void ClearBitWhenTrue(Character& self, const lua::Arguments& arguments, std::uint32_t bit)
{
    if (arguments.is(0, lua::Value::KIND_BOOLEAN))
    {
        if (arguments.at(0)->getBool())
        {
            self.m_stateFlags &= ~bit;
        }
        else
        {
            self.m_stateFlags |= bit;
        }
    }
}

}  // namespace

// ---- Registration ----

Character* Character::FromLuaUser(void* user)
{
    return dynamic_cast<Character*>(static_cast<lua::UserData*>(user));
}

void Character::createBindings(lua::Binder& binder)
{
    GameObject::createBindings(binder);
    struct Entry
    {
        const char* name;
        lua::Callback callback;
        /// False for a global of the script alone, bound to no character.
        bool method = true;
    };
    static constexpr Entry ENTRIES[] = {
        {"SetActorPosition", &GameObject::_SetPosition},
        {"RotateBy", &_RotateBy},
        {"LookAt", &_LookAt},
        {"Stop", &_Stop},
        {"HeadTo", &_HeadTo},
        {"MoveTo", &_MoveTo},
        {"WarpTo", &_WarpTo},
        {"WarpBehind", &_WarpBehind},
        {"Flee", &_Flee},
        {"Attack", &_Attack},
        {"DoSkill", &_DoSkill},
        {"BeginSkill", &_BeginSkill},
        {"EndSkill", &_EndSkill},
        {"Kill", &_Kill},
        {"GetCharAIFlags", &_GetCharAIFlags},
        {"HasAggro", &_HasAggro},
        {"AddAggro", &_AddAggro},
        {"ClearAggro", &_ClearAggro},
        {"HasTarget", &_HasTarget},
        {"GetTarget", &_GetTarget},
        {"SetTarget", &_SetTarget},
        {"ClearTarget", &_ClearTarget},
        {"SetIsActorTargetable", &_SetIsTargetable},
        {"SetIsTargetable", &_SetIsTargetable},
        {"LookAtTarget", &_LookAtTarget},
        {"TargetInMeleeRange", &_TargetInMeleeRange},
        {"HasMaster", &_HasMaster},
        {"IsMasterHostPlayer", &_IsMasterHostPlayer},
        {"GetMaster", &_GetMaster},
        {"SetMaster", &_SetMaster},
        {"ClearMaster", &_ClearMaster},
        {"GetSkillIDFromOID", &_GetSkillIDFromOID},
        {"GetCurrentSkillInfo__", &_GetCurrentSkillInfo},
        {"GetCurrentSpellInfo", &_GetCurrentSpellInfo},
        {"GetCurrentEquippedFaeryId", &_GetCurrentEquippedFaeryId},
        {"GetCurrentEquippedFaeryLevel", &_GetCurrentEquippedFaeryLevel},
        {"GetEquippedFaeryElement", &_GetEquippedFaeryElement},
        {"SpawnSkillProjectile__", &_SpawnSkillProjectile},
        {"SetProjectileTarget", &Projectile::_SetProjectileTarget, false},
        {"EnableSpotTargeting", &_EnableSpotTargeting},
        {"GetSpotTarget", &_GetSpotTarget},
        {"StopSkill__", &_StopSkill},
        {"SkillCombatRoll__", &_SkillCombatRoll},
        {"SpellCombatRoll", &_SpellCombatRoll},
        {"RegisterActorAnim", &_RegisterAnim},
        {"RegisterAnim", &_RegisterAnim},
        {"PlayActorAnim", &_PlayAnim},
        {"PlayAnim", &_PlayAnim},
        {"GetState", &_GetState},
        {"GetStateTime", &_GetStateTime},
        {"SetScareState", &_SetScareState},
        {"SetStunState", &_SetStunState},
        {"SetKnockBackState", &_SetKnockBackState},
        {"AllowCharacterRotDuringSkill", &_AllowRotation},
        {"AllowRotation", &_AllowRotation},
        {"AllowSkillBreak", &_AllowSkillBreak},
        {"StartTimer", &_StartTimer},
        {"PauseTimer", &_PauseTimer},
        {"ResumeTimer", &_ResumeTimer},
        {"StopTimer", &_StopTimer},
        {"GetCharID", &_GetCharID},
        {"DBG_DumpProps", &_DBG_DumpProps},
        {"SetLevel", &_SetLevel},
        {"SetProp", &_SetProp},
        {"GetProp", &_GetProp},
        {"ApplyPropClass", &_ApplyPropClass},
        {"ClearProps", &_ClearProps},
        {"CreateBuff", &_CreateBuff},
        {"RemoveBuff", &_RemoveBuff},
        {"SetBuffProp", &_SetProp},
        {"GetBuffProp", &_GetProp},
        {"ApplyBuff", &_ApplyPropClass},
        {"GetPropHP", &_GetPropHP},
        {"GetHP", &_GetPropHP},
        {"GetAttackRatingBonus", &_GetPropBonusAttackRating},
        {"GetCritRatingBonus", &_GetPropBonusCritRating},
        {"GetDamageBonus", &_GetPropBonusDamage},
        {"HasMana", &_HasMana},
        {"UseMana", &_UseMana},
        {"RegenHP", &_RegenHP},
        {"RegenMP", &_RegenMP},
        {"RemoveDots", &_RemoveDots},
        {"HasShield", &_HasShield},
        {"HasBow", &_HasBow},
        {"CanAttackInMelee", &_CanAttackInMelee},
        {"CanAttackFromRange", &_CanAttackFromRange},
        {"GetHitCount", &_GetHitCount},
        {"IsConnected", &_IsConnected},
        {"SetSkillCooldownTimerId__", &_SetSkillCooldownTimerId},
        {"SetSpellCooldownTimerId__", &_SetSpellCooldownTimerId},
    };
    void* self = static_cast<lua::UserData*>(this);
    for (const Entry& entry : ENTRIES)
    {
        binder.bindFunction(entry.name, entry.callback, entry.method ? self : nullptr);
        if (entry.method)
        {
            binder.bindMethod(entry.name, entry.callback);
        }
    }
}

// ---- Movement and facing ----

void Character::_Stop(const LuaArgs&, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    if (v2Controller* controller = self != nullptr ? ControllerOf(*self) : nullptr)
    {
        controller->Cmd_Stop();
    }
}

void Character::_RotateBy(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    v2Controller* controller = self != nullptr ? ControllerOf(*self) : nullptr;
    if (controller != nullptr && IsNumber(arguments, 0))
    {
        controller->Cmd_RotateBy(Number(arguments, 0) * RADIANS_PER_DEGREE);
    }
}

void Character::_LookAt(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    v2Controller* controller = self != nullptr ? ControllerOf(*self) : nullptr;
    if (GameObject* target = controller != nullptr ? ObjectAt(arguments, 0) : nullptr)
    {
        controller->Cmd_LookAt(target);
    }
}

void Character::_LookAtTarget(const LuaArgs&, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    if (GameObject* target = self != nullptr ? self->AI_GetTarget() : nullptr)
    {
        self->LookAt(target);
    }
}

void Character::_MoveTo(const LuaArgs& arguments, LuaResults&, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        TravelTo(*self, arguments, Travel::MOVE);
    }
}

void Character::_WarpTo(const LuaArgs& arguments, LuaResults&, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        TravelTo(*self, arguments, Travel::WARP);
    }
}

void Character::_HeadTo(const LuaArgs& arguments, LuaResults&, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        TravelTo(*self, arguments, Travel::HEAD);
    }
}

void Character::_WarpBehind(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    v2Controller* controller = self != nullptr ? ControllerOf(*self) : nullptr;
    GameObject* other = controller != nullptr ? ObjectAt(arguments, 0) : nullptr;
    if (other == nullptr)
    {
        return;
    }
    Point3D<float> facing;
    other->GetLookAtVec(facing);
    const float length = std::sqrt(facing.x * facing.x + facing.y * facing.y + facing.z * facing.z);
    if (length > 0.0f)
    {
        facing = facing * (-WARP_BEHIND_DISTANCE / length);
    }
    controller->Cmd_WarpTo(other->GetTargetPosition() + facing);
}

void Character::_Flee(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    v2Controller* controller = self != nullptr ? ControllerOf(*self) : nullptr;
    GameObject* target = controller != nullptr ? self->AI_GetTarget() : nullptr;
    if (target == nullptr || ObjectAt(arguments, 0) == nullptr)
    {
        return;
    }
    const Point3D<float> own = self->GetTargetPosition();
    controller->Cmd_MoveTo(own + (own - target->GetTargetPosition()));
}

// ---- Attack and kill ----

void Character::_Attack(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    v2Controller* controller = self != nullptr ? ControllerOf(*self) : nullptr;
    if (controller == nullptr)
    {
        return;
    }
    GameObject* target = arguments.size() == 0 ? self->AI_GetTarget() : ObjectAt(arguments, 0);
    if (target != nullptr)
    {
        controller->Cmd_Attack(target);
    }
}

void Character::_Kill(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    v2Controller* controller = self != nullptr ? ControllerOf(*self) : nullptr;
    if (controller == nullptr)
    {
        return;
    }
    // Only an object value credits a killer; a light pointer kills with none.
    GameObject* killer =
        arguments.is(0, lua::Value::KIND_USER_DATA) ? ObjectAt(arguments, 0) : nullptr;
    controller->Cmd_Kill(killer, false);
}

// ---- Target, master and aggro ----

void Character::_HasTarget(const LuaArgs&, LuaResults& results, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        results.add().setBool(self->AI_GetTarget() != nullptr);
    }
}

void Character::_GetTarget(const LuaArgs&, LuaResults& results, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        results.add().setUserData(self->AI_GetTarget());
    }
}

void Character::_SetTarget(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    if (GameObject* target = self != nullptr ? ObjectAt(arguments, 0) : nullptr)
    {
        self->AI_SetTarget(target, false);
    }
}

void Character::_ClearTarget(const LuaArgs&, LuaResults&, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        self->AI_SetTarget(nullptr, false);
        self->AI_SyncLastTarget();
    }
}

void Character::_SetIsTargetable(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    if (self != nullptr && arguments.is(0, lua::Value::KIND_BOOLEAN))
    {
        self->m_targetable = arguments.at(0)->getBool();
    }
}

void Character::_TargetInMeleeRange(const LuaArgs&, LuaResults& results, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        const GameObject* target = self->AI_GetTarget();
        results.add().setBool(target != nullptr && self->AI_IsInMeleeRange(target));
    }
}

void Character::_HasMaster(const LuaArgs&, LuaResults& results, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        results.add().setBool(self->AI_GetMaster() != nullptr);
    }
}

void Character::_GetMaster(const LuaArgs&, LuaResults& results, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        results.add().setUserData(self->AI_GetMaster());
    }
}

void Character::_SetMaster(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    if (Character* master = self != nullptr ? CharacterAt(arguments, 0) : nullptr)
    {
        self->AI_SetMaster(master);
    }
}

void Character::_ClearMaster(const LuaArgs&, LuaResults&, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        self->AI_SetMaster(nullptr);
    }
}

void Character::_IsMasterHostPlayer(const LuaArgs&, LuaResults& results, void* object)
{
    Character* self = FromLuaUser(object);
    if (self == nullptr)
    {
        return;
    }
    // The host is this device's player while this device hosts; a guest's host is not known
    // here, so its master is never the host's.
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    const Character* host = players != nullptr && players->IsLocalPlayerHosting()
                                ? LocalPlayerCharacter(players, true)
                                : nullptr;
    const Character* master = self->AI_GetMaster();
    results.add().setBool(master != nullptr && master == host);
}

void Character::_HasAggro(const LuaArgs&, LuaResults& results, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        results.add().setBool(self->AI_HasAggro());
    }
}

void Character::_AddAggro(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    Character* other = self != nullptr ? CharacterAt(arguments, 0) : nullptr;
    if (other != nullptr && IsNumber(arguments, 1))
    {
        (void)self->AI_AddAggro(other, Number(arguments, 1));
    }
}

void Character::_ClearAggro(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    if (Character* other = self != nullptr ? CharacterAt(arguments, 0) : nullptr)
    {
        self->AI_ClearAggro(other);
    }
}

// ---- States and scripted animations ----

void Character::_GetState(const LuaArgs&, LuaResults& results, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        results.pushInteger(self->SM_GetState());
    }
}

void Character::_GetStateTime(const LuaArgs&, LuaResults& results, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        results.pushInteger(self->SM_GetTimeInState());
    }
}

void Character::_SetStunState(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    if (self != nullptr && IsNumber(arguments, 0))
    {
        self->SM_SetStunState(Unsigned(arguments, 0), BoolOr(arguments, 1, true), nullptr, false);
    }
}

void Character::_SetScareState(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    if (self != nullptr && IsNumber(arguments, 0))
    {
        self->SM_SetScareState(Unsigned(arguments, 0), BoolOr(arguments, 1, true), nullptr, false);
    }
}

void Character::_SetKnockBackState(const LuaArgs& arguments, LuaResults&, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        self->SM_SetKnockBackState(BoolOr(arguments, 0, true), nullptr, false);
    }
}

void Character::_RegisterAnim(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    if (self != nullptr && IsNumber(arguments, 0))
    {
        self->ANIM_AddAnimDictToSet(arguments.integerAt(0));
    }
}

std::int32_t Character::SetScriptedAnimSlot(std::int32_t slot, std::int32_t anim, std::int32_t next)
{
    const std::int32_t lastRow = SCRIPTED_ANIM_FOLLOW_ROW + SCRIPTED_ANIM_SLOTS - 1;
    if (Arrays::AnimTable::members == nullptr ||
        static_cast<std::uint32_t>(lastRow) >= Arrays::AnimTable::size)
    {
        ASSERT(!"the animation table holds the rows of scripted animations");
        return -1;
    }
    if (slot < 0 || slot >= SCRIPTED_ANIM_SLOTS)
    {
        return -1;
    }
    Structs::AnimTpl& first = Arrays::AnimTable::members[SCRIPTED_ANIM_FIRST_ROW + slot];
    Structs::AnimTpl& follow = Arrays::AnimTable::members[SCRIPTED_ANIM_FOLLOW_ROW + slot];
    const bool firstFits = first.StepsSize == 2;
    const bool followFits = follow.StepsSize == 1;
    ASSERT(firstFits &&
           "Arrays::AnimTable::members[idOne].StepsSize == 2 && \"WTF! Someone "
           "messed up the format of the data in animations.pyarray\"");
    ASSERT(followFits &&
           "Arrays::AnimTable::members[idTwo].StepsSize == 1 && \"WTF! Someone "
           "messed up the format of the data in animations.pyarray\"");
    if (!firstFits || !followFits)
    {
        return -1;
    }
    first.Steps[0].Anim = anim;
    follow.Steps[0].Anim = next;
    return SCRIPTED_ANIM_FIRST_ROW + slot;
}

void Character::_PlayAnim(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    if (self == nullptr || !IsNumber(arguments, 0) ||
        Unsigned(arguments, 0) >= Arrays::AnimDict::size)
    {
        return;
    }
    s_animSlot = s_animSlot + 1 >= SCRIPTED_ANIM_SLOTS ? 0 : s_animSlot + 1;
    const std::int32_t row = SetScriptedAnimSlot(
        s_animSlot, arguments.integerAt(0), IsNumber(arguments, 1) ? arguments.integerAt(1) : -1);
    if (row < 0)
    {
        return;
    }
    const bool endsState = arguments.is(2, lua::Value::KIND_BOOLEAN) && arguments.at(2)->getBool();
    self->SM_SetAnimState(row, endsState, false);
}

void Character::_AllowRotation(const LuaArgs& arguments, LuaResults&, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        ClearBitWhenTrue(*self, arguments, ROTATION_LOCK_BIT);
    }
}

void Character::_AllowSkillBreak(const LuaArgs& arguments, LuaResults&, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        ClearBitWhenTrue(*self, arguments, SKILL_BREAK_BIT);
    }
}

// ---- Skills and spot targeting ----

void Character::_BeginSkill(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    std::uint32_t index = 0;
    if (self != nullptr && SkillIndex(*self, arguments, index))
    {
        (void)self->AI_BeginSkill(index);
    }
}

void Character::_DoSkill(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    std::uint32_t index = 0;
    if (self != nullptr && SkillIndex(*self, arguments, index))
    {
        (void)self->AI_UseSkill(index);
    }
}

void Character::_EndSkill(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    std::uint32_t index = 0;
    if (self != nullptr && SkillIndex(*self, arguments, index))
    {
        self->AI_EndSkill(index);
    }
}

void Character::_StopSkill(const LuaArgs& arguments, LuaResults& results, void* object)
{
    _EndSkill(arguments, results, object);
}

void Character::_GetSkillIDFromOID(const LuaArgs& arguments, LuaResults& results, void* object)
{
    Character* self = FromLuaUser(object);
    if (self != nullptr && IsNumber(arguments, 0) &&
        Unsigned(arguments, 0) < Arrays::SkillTable::size)
    {
        results.pushInteger(
            self->GetSkillIDFromOID(static_cast<std::int32_t>(Unsigned(arguments, 0))));
    }
}

void Character::_GetCurrentSkillInfo(const LuaArgs& arguments, LuaResults& results, void* object)
{
    Character* self = FromLuaUser(object);
    std::uint32_t index = 0;
    if (self != nullptr && SkillIndex(*self, arguments, index))
    {
        results.pushInteger(
            self->m_playerSavegame != nullptr
                ? self->m_playerSavegame->SG_GetSkillLevel(static_cast<std::int32_t>(index))
                : -1);
    }
}

void Character::_EnableSpotTargeting(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    if (self == nullptr || !arguments.is(0, lua::Value::KIND_BOOLEAN))
    {
        return;
    }
    if (!arguments.at(0)->getBool())
    {
        self->m_spotTargeting = false;
        self->m_spotTargetIndex = 0xFFFF;
        return;
    }
    if (!IsNumber(arguments, 1) || Unsigned(arguments, 1) >= Arrays::AnimatedEffectTable::size)
    {
        return;
    }
    self->m_spotTargeting = true;
    const GameObject* at =
        arguments.is(2, lua::Value::KIND_USER_DATA) ? ObjectAt(arguments, 2) : nullptr;
    const Point3D<float> point = at != nullptr ? at->GetPosition() : self->GetPosition();
    self->m_spotTarget[0] = point;
    self->m_spotTarget[1] = point;
    self->m_spotTargetIndex = static_cast<std::uint16_t>(Unsigned(arguments, 1));
}

void Character::_GetSpotTarget(const LuaArgs&, LuaResults& results, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        // [0] is the aim point, [1] the target point.
        const Point3D<float>& point = self->m_spotTarget[1];
        results.add().setNumber(point.x);
        results.add().setNumber(point.y);
        results.add().setNumber(point.z);
    }
}
