// The character's Lua functions for properties, buffs, health and mana, combat rolls, equipment
// queries, script timers and identity and fairy queries. Property values cross unscaled (24.8).
// Buff sheets reach Lua as checked ids: a sheet whose buff ended reads as none.
#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/Objects/GameObjectLuaArguments.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Utils/Singleton.h"

#include <algorithm>

namespace lua = sfc::script::lua;
using namespace ObjectLua;

namespace
{

constexpr std::uint32_t LAST_PROPERTY = PROPERTY_COUNT - 1;
/// Level 100 in 24.8.
constexpr std::int32_t MAX_SCRIPT_LEVEL = 100 << 8;
/// The character event of a script timer that ran out.
constexpr std::int32_t SCRIPT_TIMER_EVENT = 53;
/// Skill flags: strike with each weapon in hand, and the off-hand roll.
constexpr std::uint32_t SKILL_EACH_HAND = 1u << 23;
constexpr std::uint32_t SKILL_OFF_HAND = 1u << 26;
/// The interaction type of attacking an object.
constexpr int ATTACK_INTERACTION = 8;
constexpr std::int32_t CREATE_BUFF_DEFAULT_STACK = 1;

/// The buff instance a light pointer at index names, or null (another kind, a null pointer, a
/// sheet that is gone).
CharProperties::BuffInstance* BuffAt(const lua::Arguments& arguments, std::size_t index)
{
    const lua::Value* value = arguments.at(index);
    return value != nullptr ? dynamic_cast<CharProperties::BuffInstance*>(value->getUserData())
                            : nullptr;
}

bool IsPointer(const lua::Arguments& arguments, std::size_t index)
{
    return arguments.is(index, lua::Value::KIND_POINTER);
}

/// The property id of argument 0 when it is a number up to the last property.
bool PropertyId(const lua::Arguments& arguments, std::int32_t& id)
{
    if (!IsNumber(arguments, 0) || Unsigned(arguments, 0) > LAST_PROPERTY)
    {
        return false;
    }
    id = static_cast<std::int32_t>(Unsigned(arguments, 0));
    return true;
}

bool ClassRow(const lua::Arguments& arguments, std::int32_t& row)
{
    if (!IsNumber(arguments, 0) || Unsigned(arguments, 0) >= Arrays::ClassTable::size)
    {
        return false;
    }
    row = static_cast<std::int32_t>(Unsigned(arguments, 0));
    return true;
}

/// One roll's damage as the scripts read it: raw 24.8.
void PushDamage(lua::ReturnValues& results, const Character::AttackResult& result)
{
    results.pushInteger(result.damage);
}

/// The target of a roll; an object that is not a character but may be attacked is struck
/// through its interaction (answering false). False when the roll goes on to a character.
bool StrikeObject(Character& self, GameObject& target, lua::ReturnValues& results)
{
    if (target.IsCharacter())
    {
        return false;
    }
    if (target.GetInteractionType(&self) == ATTACK_INTERACTION)
    {
        target.Interact(&self);
        results.add().setBool(false);
    }
    return true;
}

/// The current fairy of a character with save data, and whether it has any.
std::int32_t FaeryLevel(const Character& self)
{
    return self.m_playerSavegame != nullptr
               ? self.m_playerSavegame->SG_GetFaerieLevel(
                     static_cast<std::int32_t>(self.SG_GetCurrentFaerieId(-1)), -1)
               : -1;
}

}  // namespace

// ---- Properties and level ----

void Character::_GetProp(const LuaArgs& arguments, LuaResults& results, void* object)
{
    Character* self = FromLuaUser(object);
    std::int32_t id = 0;
    if (self == nullptr || !PropertyId(arguments, id))
    {
        return;
    }
    const PropertySheet* sheet = &self->GetFinalSheet();
    if (IsPointer(arguments, 1))
    {
        BuffInstance* buff = BuffAt(arguments, 1);
        if (buff == nullptr)
        {
            return;
        }
        sheet = &buff->values;
    }
    else if (IsTrue(arguments, 1))
    {
        sheet = &CharProperties::s_temp;
    }
    results.pushInteger(_GetProperty(*sheet, id));
}

void Character::_SetProp(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    std::int32_t id = 0;
    if (self == nullptr || !PropertyId(arguments, id) || !IsNumber(arguments, 1))
    {
        return;
    }
    const std::int32_t value = arguments.integerAt(1);
    if (IsPointer(arguments, 2))
    {
        if (BuffInstance* buff = BuffAt(arguments, 2))
        {
            self->PROPS_SetToSheet(id, value, &buff->values);
        }
        return;
    }
    self->PROPS_Set(id, value);
}

void Character::_ApplyPropClass(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    std::int32_t row = 0;
    if (self == nullptr || !ClassRow(arguments, row))
    {
        return;
    }
    if (IsPointer(arguments, 1))
    {
        if (BuffInstance* buff = BuffAt(arguments, 1))
        {
            self->PROPS_ApplyClassToSheet(row, &buff->values);
            self->RecalcProperties(true);
        }
        return;
    }
    self->PROPS_ApplyClass(row, IsTrue(arguments, 1));
}

void Character::_ClearProps(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    if (self == nullptr)
    {
        return;
    }
    if (BuffInstance* buff = IsPointer(arguments, 0) ? BuffAt(arguments, 0) : nullptr)
    {
        PROPS_ResetSheet(&buff->values);
        self->RecalcProperties(true);
    }
    else if (IsTrue(arguments, 0))
    {
        PROPS_ResetSheet(&CharProperties::s_temp);
    }
}

void Character::_DBG_DumpProps(const LuaArgs&, LuaResults&, void* object)
{
    if (FromLuaUser(object) != nullptr)
    {
        DBG_PROPS_DumpToFile();
    }
}

void Character::_SetLevel(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    if (self == nullptr || !IsNumber(arguments, 0))
    {
        return;
    }
    self->PROPS_SetClassValue(PROP_LEVEL, std::min(arguments.integerAt(0), MAX_SCRIPT_LEVEL));
    self->RecalcProperties(true);
    self->RegenHP(-1);
    self->RegenMP(-1);
}

// ---- Buffs and damage over time ----

void Character::_CreateBuff(const LuaArgs& arguments, LuaResults& results, void* object)
{
    Character* self = FromLuaUser(object);
    std::int32_t row = 0;
    if (self == nullptr || !ClassRow(arguments, row))
    {
        return;
    }
    const std::uint32_t durationMs = IsNumber(arguments, 1) ? Unsigned(arguments, 1) : 0u;
    std::int32_t stack = CREATE_BUFF_DEFAULT_STACK;
    if (arguments.is(2, lua::Value::KIND_BOOLEAN))
    {
        // true lifts the limit (0 means 128), false keeps one instance.
        stack = arguments.at(2)->getBool() ? 0 : 1;
    }
    else if (arguments.at(2) != nullptr && !arguments.is(2, lua::Value::KIND_NIL))
    {
        stack = arguments.integerAt(2);
    }
    const std::uint32_t level = IsNumber(arguments, 3) ? Unsigned(arguments, 3) : 0u;
    const std::int32_t effect = IsNumber(arguments, 4) && arguments.integerAt(4) >= 0 &&
                                        Unsigned(arguments, 4) < Arrays::AnimatedEffectTable::size
                                    ? arguments.integerAt(4)
                                    : -1;
    const char* name = arguments.is(5, lua::Value::KIND_STRING) ? arguments.at(5)->getString() : "";
    if (BuffInstance* buff = self->PROPS_AddBuff(row, durationMs, stack, level, effect, name))
    {
        results.add().setLuaId(buff);
    }
}

void Character::_RemoveBuff(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    std::int32_t row = 0;
    if (self == nullptr || !ClassRow(arguments, row))
    {
        return;
    }
    if (arguments.size() < 2)
    {
        self->PROPS_DelBuff(row, nullptr);
    }
    else if (IsPointer(arguments, 1))
    {
        // A sheet that is gone removes nothing rather than the whole buff.
        if (BuffInstance* buff = BuffAt(arguments, 1))
        {
            self->PROPS_DelBuff(row, buff);
        }
    }
}

void Character::_RemoveDots(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    if (self == nullptr)
    {
        return;
    }
    std::int32_t count = self->PROPS_GetDotCount();
    if (IsNumber(arguments, 0) && arguments.integerAt(0) >= 0)
    {
        count = arguments.integerAt(0);
    }
    // The kind (argument 2) does not matter: damage over time ends with its buff, so the
    // removal itself does nothing.
    for (std::int32_t i = 0; i < count && self->PROPS_GetDotCount() > 0; ++i)
    {
        self->PROPS_RemoveDot();
    }
}

// ---- Health and mana ----

void Character::_GetPropHP(const LuaArgs&, LuaResults& results, void* object)
{
    Character* self = FromLuaUser(object);
    if (self == nullptr)
    {
        return;
    }
    const std::int32_t health = self->PROPS_Get(PROP_HP);
    const std::int32_t maximum = self->PROPS_Get(PROP_MAX_HP);
    const std::int32_t wholeMaximum = maximum >> 8;
    if (wholeMaximum == 0)
    {
        // A maximum below one whole unit would divide by zero: no result.
        return;
    }
    results.pushInteger(health >> 8);
    results.pushInteger(wholeMaximum);
    results.pushInteger(
        static_cast<std::int32_t>(static_cast<std::int64_t>(health) * 100 / wholeMaximum) >> 8);
}

void Character::_HasMana(const LuaArgs& arguments, LuaResults& results, void* object)
{
    Character* self = FromLuaUser(object);
    if (self != nullptr && IsNumber(arguments, 0))
    {
        results.add().setBool(self->HasMana(arguments.integerAt(0)));
    }
}

void Character::_UseMana(const LuaArgs& arguments, LuaResults& results, void* object)
{
    Character* self = FromLuaUser(object);
    if (self != nullptr && IsNumber(arguments, 0))
    {
        results.add().setBool(self->UseMana(arguments.integerAt(0)));
    }
}

void Character::_RegenHP(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    if (self != nullptr && IsNumber(arguments, 0))
    {
        self->RegenHP(arguments.integerAt(0));
    }
}

void Character::_RegenMP(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    if (self != nullptr && IsNumber(arguments, 0))
    {
        self->RegenMP(arguments.integerAt(0));
    }
}

// ---- Combat rolls and queries ----

void Character::_SkillCombatRoll(const LuaArgs& arguments, LuaResults& results, void* object)
{
    Character* self = FromLuaUser(object);
    const Structs::SkillList* list = self != nullptr ? self->GetCharSkillList() : nullptr;
    GameObject* target = ObjectAt(arguments, 1);
    if (list == nullptr || !IsNumber(arguments, 0) || Unsigned(arguments, 0) >= list->ListSize ||
        target == nullptr || StrikeObject(*self, *target, results))
    {
        return;
    }
    Character* defender = static_cast<Character*>(target);
    const Structs::Skill* skill =
        self->GetCharSkill(static_cast<std::int32_t>(Unsigned(arguments, 0)));
    if (skill == nullptr)
    {
        return;
    }
    const std::uint32_t flags = skill->Flags;
    const std::int32_t element = skill->ElementalType;
    auto roll = [&](std::uint32_t rollFlags)
    {
        AttackResult result;
        F_SkillAttack(result, self, defender, rollFlags, element);
        F_ApplyResult(result, self, defender, false);
        PushDamage(results, result);
    };
    if ((flags & SKILL_EACH_HAND) == 0)
    {
        roll(flags);
        return;
    }
    if (self->HasMainHandWeapon())
    {
        roll(flags);
    }
    if (self->HasOffHandWeapon())
    {
        roll(flags | SKILL_OFF_HAND);
    }
}

void Character::_SpellCombatRoll(const LuaArgs& arguments, LuaResults& results, void* object)
{
    Character* self = FromLuaUser(object);
    GameObject* target = self != nullptr ? ObjectAt(arguments, 0) : nullptr;
    if (target == nullptr || StrikeObject(*self, *target, results))
    {
        return;
    }
    Character* defender = static_cast<Character*>(target);
    const Structs::Faery* faery =
        self->GetCharFaery(static_cast<std::int32_t>(self->SG_GetCurrentFaerieId(-1)));
    AttackResult result;
    F_SpellAttack(result, self, defender, faery != nullptr ? faery->Elemental : -1, 0);
    F_ApplyResult(result, self, defender, false);
    PushDamage(results, result);
}

void Character::_GetPropBonusDamage(const LuaArgs& arguments, LuaResults& results, void* object)
{
    Character* self = FromLuaUser(object);
    if (self != nullptr && arguments.size() > 0)
    {
        results.pushInteger(self->PROPS_GetBonusDamage(arguments.at(0)->getBool()));
    }
}

void Character::_GetPropBonusAttackRating(const LuaArgs& arguments, LuaResults& results,
                                          void* object)
{
    Character* self = FromLuaUser(object);
    if (self != nullptr && arguments.size() > 0)
    {
        results.pushInteger(self->PROPS_GetBonusAttackRating(arguments.at(0)->getBool()));
    }
}

void Character::_GetPropBonusCritRating(const LuaArgs& arguments, LuaResults& results, void* object)
{
    Character* self = FromLuaUser(object);
    if (self != nullptr && arguments.size() > 0)
    {
        results.pushInteger(self->PROPS_GetBonusCritRating(arguments.at(0)->getBool()));
    }
}

void Character::_GetHitCount(const LuaArgs&, LuaResults& results, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        results.pushInteger(self->m_consecutiveHits);
    }
}

void Character::_HasShield(const LuaArgs&, LuaResults& results, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        results.add().setBool(self->HasShield());
    }
}

void Character::_HasBow(const LuaArgs&, LuaResults& results, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        results.add().setBool(self->HasBow());
    }
}

void Character::_CanAttackInMelee(const LuaArgs&, LuaResults& results, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        results.add().setBool(self->ItemInventory::CanMeleeAttack());
    }
}

void Character::_CanAttackFromRange(const LuaArgs&, LuaResults& results, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        results.add().setBool(self->CanRangeAttack());
    }
}

// ---- Timers ----

void Character::_StartTimer(const LuaArgs& arguments, LuaResults& results, void* object)
{
    Character* self = FromLuaUser(object);
    if (self == nullptr || !IsNumber(arguments, 0))
    {
        return;
    }
    const bool repeats = arguments.size() > 1 && arguments.at(1)->getBool();
    const std::uint32_t id =
        self->TMR_Start(Unsigned(arguments, 0), repeats ? -1 : 0, SCRIPT_TIMER_EVENT, nullptr);
    if (id != CharTimers::INVALID_TIMER)
    {
        results.pushInteger(static_cast<std::int32_t>(id));
    }
}

void Character::_PauseTimer(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    if (self != nullptr && IsNumber(arguments, 0))
    {
        self->TMR_Pause(Unsigned(arguments, 0));
    }
}

void Character::_ResumeTimer(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    if (self != nullptr && IsNumber(arguments, 0))
    {
        self->TMR_Resume(Unsigned(arguments, 0));
    }
}

void Character::_StopTimer(const LuaArgs& arguments, LuaResults&, void* object)
{
    Character* self = FromLuaUser(object);
    if (self != nullptr && IsNumber(arguments, 0))
    {
        self->TMR_Stop(Unsigned(arguments, 0));
    }
}

// ---- Identity and fairy queries ----

void Character::_GetCharID(const LuaArgs&, LuaResults& results, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        results.pushInteger(self->m_charPropsId);
    }
}

void Character::_GetCharAIFlags(const LuaArgs&, LuaResults& results, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        results.pushInteger(static_cast<std::int32_t>(self->AIFlags()));
    }
}

void Character::_IsConnected(const LuaArgs&, LuaResults& results, void* object)
{
    Character* self = FromLuaUser(object);
    if (self == nullptr)
    {
        return;
    }
    // Only a character that a player record owns can be connected.
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    bool connected = false;
    for (std::int32_t i = 0; players != nullptr && i < players->GetNumPlayers(); ++i)
    {
        const PlayerInfo* record = &players->GetPlayer(i, false);
        connected = connected || (record != nullptr && record->m_character == self);
    }
    results.add().setBool(connected);
}

void Character::_GetCurrentEquippedFaeryId(const LuaArgs&, LuaResults& results, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        results.pushInteger(static_cast<std::int32_t>(self->SG_GetCurrentFaerieId(-1)));
    }
}

void Character::_GetCurrentEquippedFaeryLevel(const LuaArgs&, LuaResults& results, void* object)
{
    if (Character* self = FromLuaUser(object))
    {
        results.pushInteger(FaeryLevel(*self));
    }
}

void Character::_GetCurrentSpellInfo(const LuaArgs& arguments, LuaResults& results, void* object)
{
    _GetCurrentEquippedFaeryLevel(arguments, results, object);
}

void Character::_GetEquippedFaeryElement(const LuaArgs&, LuaResults& results, void* object)
{
    Character* self = FromLuaUser(object);
    const Structs::Faery* faery =
        self != nullptr
            ? self->GetCharFaery(static_cast<std::int32_t>(self->SG_GetCurrentFaerieId(-1)))
            : nullptr;
    if (faery != nullptr)
    {
        results.pushInteger(faery->Elemental);
    }
}
