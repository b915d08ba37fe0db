// The character menu's sheet natives: the hero's sheet, spending and taking back stat points, a
// bought reset, the choice of a subclass, freezing the hero while a menu is open, and the
// difficulty a multiplayer room is made for.
#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataRecord.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeContext.h"
#include "Game/Menus/NativeFrame.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/HeroClasses.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Utils/Singleton.h"

#include "quire/as_object.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace
{

/// The price of a reset per character level, in gold.
constexpr long long RESET_PRICE_PER_LEVEL = 100;
/// The number of difficulties a room can be made for.
constexpr std::int32_t DIFFICULTY_COUNT = 3;

/// How a member of the character sheet is filled.
enum class Kind
{
    PROPERTY,
    NAME,
    CLASS,
    ICON,
    ATTACK_RATING,
    CRITICAL_RATING,
    MAIN_HAND_DAMAGE,
    OFF_HAND_DAMAGE,
    TWO_HANDED,
    OFF_HAND_WEAPON,
    STAFF,
    BOW
};

struct SheetMember
{
    const char* name;
    Kind kind;
};

/// The character sheet's members in the order the movie receives them; a PROPERTY member is
/// the hero's property of the same name.
constexpr SheetMember SHEET[] = {
    {"Name", Kind::NAME},
    {"Class", Kind::CLASS},
    {"Icon", Kind::ICON},
    {"Level", Kind::PROPERTY},
    {"HP", Kind::PROPERTY},
    {"HP_Bonus", Kind::PROPERTY},
    {"Max_HP", Kind::PROPERTY},
    {"MP", Kind::PROPERTY},
    {"MP_Bonus", Kind::PROPERTY},
    {"Max_MP", Kind::PROPERTY},
    {"XP", Kind::PROPERTY},
    {"Max_XP", Kind::PROPERTY},
    {"Stat_Strength", Kind::PROPERTY},
    {"Stat_Dexterity", Kind::PROPERTY},
    {"Stat_Endurance", Kind::PROPERTY},
    {"Stat_Energy", Kind::PROPERTY},
    {"Stat_Points", Kind::PROPERTY},
    {"Rating_Attack", Kind::ATTACK_RATING},
    {"Rating_Critical", Kind::CRITICAL_RATING},
    {"Rating_Defense", Kind::PROPERTY},
    {"Rating_Dodge", Kind::PROPERTY},
    {"Rating_Block", Kind::PROPERTY},
    {"Resistance_Fire", Kind::PROPERTY},
    {"Resistance_Earth", Kind::PROPERTY},
    {"Resistance_Water", Kind::PROPERTY},
    {"Resistance_Air", Kind::PROPERTY},
    {"Resistance_Lightning", Kind::PROPERTY},
    {"Damage_Min_Main_Hand", Kind::MAIN_HAND_DAMAGE},
    {"Damage_Max_Main_Hand", Kind::MAIN_HAND_DAMAGE},
    {"Damage_Elemental_Min_Main_Hand", Kind::PROPERTY},
    {"Damage_Elemental_Max_Main_Hand", Kind::PROPERTY},
    {"Damage_Elemental_Type_Main_Hand", Kind::PROPERTY},
    {"Damage_Min_Off_Hand", Kind::OFF_HAND_DAMAGE},
    {"Damage_Max_Off_Hand", Kind::OFF_HAND_DAMAGE},
    {"Damage_Elemental_Min_Off_Hand", Kind::PROPERTY},
    {"Damage_Elemental_Max_Off_Hand", Kind::PROPERTY},
    {"Damage_Elemental_Type_Off_Hand", Kind::PROPERTY},
    {"Damage_Fire_Min_Main_Hand", Kind::PROPERTY},
    {"Damage_Fire_Max_Main_Hand", Kind::PROPERTY},
    {"Damage_Water_Min_Main_Hand", Kind::PROPERTY},
    {"Damage_Water_Max_Main_Hand", Kind::PROPERTY},
    {"Damage_Lightning_Min_Main_Hand", Kind::PROPERTY},
    {"Damage_Lightning_Max_Main_Hand", Kind::PROPERTY},
    {"Damage_Air_Min_Main_Hand", Kind::PROPERTY},
    {"Damage_Air_Max_Main_Hand", Kind::PROPERTY},
    {"Damage_Earth_Min_Main_Hand", Kind::PROPERTY},
    {"Damage_Earth_Max_Main_Hand", Kind::PROPERTY},
    {"IsWeaponTwoHanded", Kind::TWO_HANDED},
    {"HasOffHandWeapon", Kind::OFF_HAND_WEAPON},
    {"HasStaff", Kind::STAFF},
    {"HasBow", Kind::BOW},
    {"Menu_Average_Melee_To_Hit", Kind::PROPERTY},
    {"Physical_Armor", Kind::PROPERTY},
    {"Spell_Rating_Dodge", Kind::PROPERTY},
    {"Menu_Melee_Damage_Reduction", Kind::PROPERTY},
    {"Spell_Rating_Critical", Kind::PROPERTY},
    {"Menu_Average_Spell_To_Hit", Kind::PROPERTY},
    {"Spell_Damage_Bonus_Fire", Kind::PROPERTY},
    {"Spell_Damage_Bonus_Earth", Kind::PROPERTY},
    {"Spell_Damage_Bonus_Water", Kind::PROPERTY},
    {"Spell_Damage_Bonus_Air", Kind::PROPERTY},
    {"Spell_Damage_Bonus_Lightning", Kind::PROPERTY},
    {"Regen_HP", Kind::PROPERTY},
    {"Regen_MP", Kind::PROPERTY},
    {"Leech_HP", Kind::PROPERTY},
    {"Leech_MP", Kind::PROPERTY},
    {"Special_Loot_Gold_Multiplier", Kind::PROPERTY},
    {"Special_Loot_Magical_Chance", Kind::PROPERTY},
    {"Stun_Resist_Chance", Kind::PROPERTY},
};

/// The class icon the sheet shows: 3 for the mage rows, 2 for the rogue rows, 1 for the rest.
int ClassIcon(std::int32_t classRow)
{
    const std::int32_t base = HeroClasses::BaseRowOf(classRow);
    return base == HeroClasses::MAGE ? 3 : base == HeroClasses::ROGUE ? 2 : 1;
}

/// The hero's property name (a member of the character record) in whole units (the arithmetic
/// shift rounds toward minus infinity); 0 for a name the record does not have.
int WholeProperty(const Character& hero, const char* name)
{
    const std::int32_t id = Structs::GetMemberIDByString<Structs::CharacterProperties>(name);
    return id >= 0 ? hero.PROPS_GetInt(id) : 0;
}

/// The weapon bonuses, read before any member is set.
struct WeaponBonuses
{
    int attack;
    int critical;
    int mainDamage;
    int offDamage;
};

quire::as_value SheetValue(const Character& hero, const SheetMember& member,
                           const WeaponBonuses& bonus)
{
    const auto number = [](int value) { return quire::as_value(static_cast<double>(value)); };
    switch (member.kind)
    {
        case Kind::NAME:
        {
            const char* name = hero.SG_GetPlayerName();
            return quire::as_value(name != nullptr ? name : "");
        }
        case Kind::CLASS:
            return quire::as_value(hero.GetClassName());
        case Kind::ICON:
            return number(ClassIcon(hero.SG_GetPlayerClass()));
        case Kind::ATTACK_RATING:
            return number(WholeProperty(hero, member.name) + bonus.attack);
        case Kind::CRITICAL_RATING:
            return number(WholeProperty(hero, member.name) + bonus.critical);
        case Kind::MAIN_HAND_DAMAGE:
            return number(WholeProperty(hero, member.name) + bonus.mainDamage);
        case Kind::OFF_HAND_DAMAGE:
            return number(WholeProperty(hero, member.name) + bonus.offDamage);
        case Kind::TWO_HANDED:
            return quire::as_value(hero.HasTwoHander(false));
        case Kind::OFF_HAND_WEAPON:
            return quire::as_value(hero.HasOffHandWeapon());
        case Kind::STAFF:
            return quire::as_value(hero.HasStaff());
        case Kind::BOW:
            return quire::as_value(hero.HasBow());
        case Kind::PROPERTY:
            break;
    }
    return number(WholeProperty(hero, member.name));
}

/// Freezes (or releases) the hero's controller and the level camera's pinch zoom.
void LockHero(Character& hero, bool locked)
{
    if (v2Controller* controller = hero.GetController())
    {
        if (locked)
        {
            controller->Cmd_Stop();
        }
        controller->SetBlocked(locked);
    }
    SetLevelZoomLocked(locked);
}

}  // namespace

/// Arguments: the sheet object, player index.
void NativeGetPlayerStats(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    quire::as_object* target = frame.Object(0);
    const Character* hero = NativeHero(frame.Int(1));
    if (target != nullptr && hero != nullptr)
    {
        const WeaponBonuses bonus = {hero->PROPS_GetBonusAttackRating(false) >> 8,
                                     hero->PROPS_GetBonusCritRating(false) >> 8,
                                     hero->PROPS_GetBonusDamage(false) >> 8,
                                     hero->PROPS_GetBonusDamage(true) >> 8};
        for (const SheetMember& member : SHEET)
        {
            SetNativeMember(*target, member.name, SheetValue(*hero, member, bonus));
        }
    }
    frame.ReturnObject(target);
}

/// Argument: the object the two subclasses of the first local hero's class fill.
void NativeGetPossibleSubclasses(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    quire::as_object* target = frame.Object(0);
    if (target == nullptr)
    {
        return;
    }
    const Character* hero = LocalPlayerCharacter(App().m_playerManager, true);
    if (hero != nullptr)
    {
        const std::int32_t base = hero->SG_GetPlayerClass();
        const char* members[2][2] = {{"Class1Name", "Class1Desc"}, {"Class2Name", "Class2Desc"}};
        for (std::int32_t choice = 0; choice < 2; ++choice)
        {
            const Structs::CharacterProperties* row =
                Arrays::RowAt<Arrays::CharacterTable>(base + choice + 1);
            SetNativeMember(*target, members[choice][0],
                            quire::as_value(row != nullptr ? NativeText(row->ClassString) : ""));
            SetNativeMember(
                *target, members[choice][1],
                quire::as_value(row != nullptr ? NativeText(row->ClassDescString) : ""));
        }
    }
    frame.ReturnObject(target);
}

/// Argument: the subclass, 0 or 1. Only a hero of a base class chooses, and only once;
/// any other value or hero is left as it is.
void NativeSelectSubclass(const quire::fn_call& call)
{
    const int choice = NativeFrame(call).Int(0);
    Character* hero = LocalPlayerCharacter(App().m_playerManager, true);
    if (hero == nullptr || (choice != 0 && choice != 1))
    {
        return;
    }
    const std::int32_t base = hero->SG_GetPlayerClass();
    if (HeroClasses::BaseRowOf(base) != base)
    {
        return;
    }
    const std::int32_t chosen = base + choice + 1;
    hero->LoadPropertiesForClassSelect(chosen);
    hero->SG_SetPlayerClass(chosen);
    hero->AI_ReloadSkills();
    hero->SG_Save();
}

/// Arguments: stat number (0 strength, 1 dexterity, 2 endurance, 3 energy), player index. The
/// result stays undefined.
void NativeStatsAssignPoint(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    Character* hero = NativeHero(frame.Int(1));
    if (hero == nullptr)
    {
        return;
    }
    switch (frame.Int(0))
    {
        case 0:
            (void)hero->IncStatStr();
            break;
        case 1:
            (void)hero->IncStatDex();
            break;
        case 2:
            (void)hero->IncStatEnd();
            break;
        case 3:
            (void)hero->IncStatNrg();
            break;
        default:
            break;
    }
}

/// Arguments: the amounts taken back from strength, dexterity, endurance and energy, player
/// index. Amounts beyond what was spent on a stat take nothing back at all.
void NativeStatsRemoveAssign(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    Character* hero = NativeHero(frame.Int(4));
    if (hero != nullptr)
    {
        (void)hero->ResetStatsChange(frame.Int(0), frame.Int(1), frame.Int(2), frame.Int(3));
    }
}

/// Arguments: player index, price only. The result is the price, level times 100 gold.
void NativeStatsReset(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    Character* hero = NativeHero(frame.Int(0));
    if (hero == nullptr)
    {
        return;
    }
    const long long price = hero->GetLevel() * RESET_PRICE_PER_LEVEL;
    if (!frame.Bool(1))
    {
        hero->ResetStats();
        (void)hero->ResetSkills();
        (void)hero->AddGold(-price);
    }
    frame.ReturnNumber(static_cast<double>(price));
}

/// Argument: player index. The result is false.
void NativeLockCharacter(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    if (Character* hero = NativeHero(frame.Int(0)))
    {
        LockHero(*hero, true);
    }
    frame.ReturnBool(false);
}

/// Argument: player index. The result is false.
void NativeUnlockCharacter(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    if (Character* hero = NativeHero(frame.Int(0)))
    {
        LockHero(*hero, false);
    }
    frame.ReturnBool(false);
}

/// Argument: the difficulty a room is made or searched for, 0 to 2; others are ignored.
void NativeSetCurrentDifficulty(const quire::fn_call& call)
{
    const int difficulty = NativeFrame(call).Int(0);
    if (App().m_settings != nullptr && difficulty >= 0 && difficulty < DIFFICULTY_COUNT)
    {
        App().m_settings->m_difficulty = difficulty;
    }
}
