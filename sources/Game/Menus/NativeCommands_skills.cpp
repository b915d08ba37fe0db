// The skill screen's natives and the HUD's action buttons, with the fairy companion's. Skill
// indices, HUD slots and fairy indices from the movie are checked before they are used.
#include "Core/Application/Application.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/StringManager.h"
#include "Data/Text/VarArgs.h"
#include "Game/Level/Level.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeFrame.h"
#include "Game/Menus/NativeItems.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/HeroSkills.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Utils/Singleton.h"

#include "quire/as_array.h"
#include "quire/as_object.h"
#include "quire/fn_call.h"

#include <string>

namespace
{

constexpr std::int32_t SHEET_GAME = 19;
constexpr std::int32_t TEXT_REQUIRES_LEVEL = 385;
constexpr std::int32_t TEXT_NO_POINTS = 386;
constexpr std::int32_t TEXT_NOT_LEARNED = 387;
constexpr std::int32_t TEXT_HIGHEST_LEVEL = 388;
/// The HUD's skill slots.
constexpr int SKILL_SLOTS = 3;
/// The fairies a character may own.
constexpr int FAIRY_TYPES = 5;
/// The argument counts of the remote and test-only forms.
constexpr int DETAILS_REMOTE_ARGS = 4;
constexpr int TRAIN_TEST_ARGS = 3;
constexpr int SLOTS_REMOTE_ARGS = 3;
constexpr int FAIRY_OBJECT_ARGS = 2;

StringManager* Strings()
{
    return Singleton<Application>::s_inst.m_stringManager;
}

/// The text of a string id; "" for a negative id or without texts.
const char* TextOf(std::int32_t stringId)
{
    StringManager* strings = Strings();
    const char* text = strings != nullptr && stringId >= 0 ? strings->getString(stringId) : nullptr;
    return text != nullptr ? text : "";
}

const char* GameText(std::int32_t index)
{
    return TextOf(StringManager::MakeStringId(SHEET_GAME, index));
}

/// A level text id of skill: shifted by the current fairy's element for a fairy-dependent text.
std::int32_t LevelTextId(const Character& hero, const Structs::Skill& skill, std::int32_t id)
{
    if (!skill.FairieDependantText || id == -1)
    {
        return id;
    }
    const std::uint32_t current = hero.SG_GetCurrentFaerieId(-1);
    const Structs::Faery* fairy =
        current < FAIRY_TYPES ? hero.GetCharFaery(static_cast<std::int32_t>(current)) : nullptr;
    return fairy != nullptr ? id + fairy->Elemental : id;
}

/// The values skill shows at level: its display properties as the skill's script leaves them
/// in the scratch sheet.
VarArgs LevelValues(Character& hero, std::int32_t skillIndex, const Structs::Skill& skill,
                    std::int32_t level)
{
    VarArgs values;
    float ignored = 0.0f;
    if (static_cast<std::size_t>(skillIndex) < hero.AI_GetSkillScriptCount())
    {
        hero.AI_SkillInfo(static_cast<unsigned long>(skillIndex), static_cast<unsigned long>(level),
                          ignored);
    }
    for (std::uint32_t i = 0; i < skill.DisplayPropsSize; ++i)
    {
        const std::int32_t raw =
            CharProperties::_GetProperty(CharProperties::s_temp, skill.DisplayProps[i]);
        values.Add(VarArgs::Variant{static_cast<float>(raw) / 256.0f, raw >> 8, nullptr});
    }
    return values;
}

std::string Format(const char* text, const VarArgs& values)
{
    std::string out;
    if (StringManager* strings = Strings())
    {
        (void)strings->parseEx(out, text, values);
    }
    return out;
}

bool IsSkill(const Character& hero, int index)
{
    return index >= 0 && hero.GetCharSkill(index) != nullptr;
}

}  // namespace

// ---- Skill screen ----

/// Arguments: skill index, details (object), player index; with exactly four arguments also
/// remote (bool). The details come back filled (unfilled without a player or for an index
/// outside the skill list).
void NativeGetSkillDetails(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    const int index = frame.Int(0);
    quire::as_object* details = frame.Object(1);
    const bool remote = frame.Count() == DETAILS_REMOTE_ARGS && frame.Bool(3);
    Character* hero = NativePlayerCharacter(frame.Int(2), remote);
    const Structs::Skill* skill = hero != nullptr ? hero->GetCharSkill(index) : nullptr;
    if (details == nullptr || skill == nullptr || index < 0)
    {
        frame.ReturnObject(details);
        return;
    }
    const std::int32_t level = hero->SG_GetSkillLevel(index);
    const bool unlocked = hero->GetLevel() >= skill->Level;
    std::string current;
    std::string next;
    if (!unlocked)
    {
        VarArgs required;
        required.Add(VarArgs::Variant{static_cast<float>(skill->Level), skill->Level, nullptr});
        current = Format(GameText(TEXT_REQUIRES_LEVEL), required);
    }
    else
    {
        const char* currentText = level < 1
                                      ? GameText(TEXT_NOT_LEARNED)
                                      : TextOf(LevelTextId(*hero, *skill, skill->SkillCurrLevel));
        const char* nextText = GameText(TEXT_HIGHEST_LEVEL);
        if (level < hero->GetMaxSkillLevel())
        {
            nextText = hero->CanIncrementSkill(index)
                           ? TextOf(LevelTextId(*hero, *skill, skill->SkillNextLevel))
                           : GameText(TEXT_NO_POINTS);
        }
        current = Format(currentText, LevelValues(*hero, index, *skill, level));
        next = Format(nextText, LevelValues(*hero, index, *skill, level + 1));
    }
    SetNativeMember(*details, "SkillName", quire::as_value(TextOf(skill->SkillName)));
    SetNativeMember(*details, "SkillDescription", quire::as_value(TextOf(skill->SkillDescription)));
    SetNativeMember(*details, "SkillCurrLevel", quire::as_value(current.c_str()));
    SetNativeMember(*details, "SkillNextLevel", quire::as_value(next.c_str()));
    SetNativeMember(*details, "SkillAssignable", quire::as_value(skill->SkillAssignable));
    SetNativeMember(*details, "SkillIcon",
                    quire::as_value(skill->SkillIcon != nullptr ? skill->SkillIcon : ""));
    SetNativeMember(*details, "SkillLevel", quire::as_value(static_cast<double>(level)));
    SetNativeMember(*details, "SkillAssignedToSlot",
                    quire::as_value(static_cast<double>(hero->SG_GetSkillSlot(index))));
    SetNativeMember(*details, "SkillUnlocked", quire::as_value(unlocked));
    frame.ReturnObject(details);
}

/// Arguments: skill index, player index; with exactly three arguments also test-only (bool).
/// Test-only answers whether a point could be spent; otherwise a point is spent when allowed
/// and the points left come back (-1 without a player).
void NativeSkillsTrainSkill(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    const int index = frame.Int(0);
    Character* hero = NativePlayerCharacter(frame.Int(1));
    const bool testOnly = frame.Count() == TRAIN_TEST_ARGS && frame.Bool(2);
    const bool allowed =
        hero != nullptr && IsSkill(*hero, index) && hero->IncSkill(index, testOnly);
    if (testOnly)
    {
        frame.ReturnBool(allowed);
        return;
    }
    frame.ReturnNumber(hero != nullptr ? hero->PROPS_GetInt(PROP_SKILL_POINTS) : -1);
}

/// Argument: player index. The skill points left, -1 without a player.
void NativeSkillsGetSkillPointsLeft(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    const Character* hero = NativePlayerCharacter(frame.Int(0));
    frame.ReturnNumber(hero != nullptr ? hero->PROPS_GetInt(PROP_SKILL_POINTS) : -1);
}

/// Arguments: HUD slot (0 to 2), skill index, player index. The skill goes into the slot when
/// the hero may put it there.
void NativeEquipSkill(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    const int slot = frame.Int(0);
    const int index = frame.Int(1);
    Character* hero = NativePlayerCharacter(frame.Int(2));
    if (hero != nullptr && slot >= 0 && slot < SKILL_SLOTS && IsSkill(*hero, index) &&
        hero->IsSkillEquippable(index))
    {
        hero->SG_SetSkillInSlot(slot, index);
    }
}

/// Arguments: list (Array), player index; with exactly three arguments also remote (bool).
/// Appends the skill index of HUD slots 0 to 2 (-1 empty) and answers true; false without a
/// player.
void NativeSkillGetEquipedSkillsIDs(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    quire::as_array* list = frame.Array(0);
    const bool remote = frame.Count() == SLOTS_REMOTE_ARGS && frame.Bool(2);
    const Character* hero = NativePlayerCharacter(frame.Int(1), remote);
    if (hero == nullptr || list == nullptr)
    {
        frame.ReturnBool(false);
        return;
    }
    for (int slot = 0; slot < SKILL_SLOTS; ++slot)
    {
        list->push(quire::as_value(static_cast<double>(hero->SG_GetSkillInSlot(slot))));
    }
    frame.ReturnBool(true);
}

/// Argument (optional): player index; without exactly one argument the first player. The
/// hero's skills come again from its save (HeroSkills::Reload).
void NativeReloadSkills(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    Character* hero = NativePlayerCharacter(frame.Count() == 1 ? frame.Int(0) : 0);
    if (hero != nullptr)
    {
        HeroSkills::Reload(*hero);
    }
}

// ---- HUD actions ----

/// Argument: HUD slot (0 to 2). The first local hero uses the slot's skill.
void NativeHUDSkill(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    const int slot = frame.Int(0);
    Character* hero = FirstLocalCharacter();
    if (hero == nullptr || hero->GetController() == nullptr || !hero->CTRLIsAllowed() || slot < 0 ||
        slot >= SKILL_SLOTS)
    {
        return;
    }
    const std::int32_t skill = hero->SG_GetSkillInSlot(slot);
    if (skill != -1)
    {
        hero->GetController()->Cmd_BeginSkill(static_cast<unsigned long>(skill));
        hero->GetController()->Cmd_EndSkill(static_cast<unsigned long>(skill));
    }
}

/// No argument. The first local hero casts its fairy's spell.
void NativeHUDSpell(const quire::fn_call&)
{
    Character* hero = FirstLocalCharacter();
    if (hero != nullptr && hero->GetController() != nullptr && hero->CTRLIsAllowed())
    {
        hero->GetController()->Cmd_BeginCast(false);
        hero->GetController()->Cmd_EndCast(false);
    }
}

// ---- Fairies ----

/// Arguments: fairy id, player index. Whether the hero owns that fairy at this difficulty.
void NativeHUDGetIsFaeryUnlocked(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    const Character* hero = NativePlayerCharacter(frame.Int(1));
    frame.ReturnBool(hero != nullptr && hero->SG_IsFaerieUnlocked(frame.Int(0), -1));
}

/// Arguments: fairy index, player index. An owned fairy becomes the current one and joins the
/// hero in the running level.
void NativeHUDSetActiveFaery(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    const int fairy = frame.Int(0);
    Character* hero = NativePlayerCharacter(frame.Int(1));
    if (hero == nullptr || fairy < 0 || fairy >= FAIRY_TYPES || !hero->ChangeFaery(fairy))
    {
        return;
    }
    if (Level* level = Singleton<Application>::s_inst.GetCurrentLevel())
    {
        level->PlaceFaeryAndFollowers(nullptr);
    }
}

/// Arguments: player index; with exactly two arguments also target (object). The target with
/// "Id" and "Upgraded", or else the current fairy's id.
void NativeHUDGetActiveFaery(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    const Character* hero = NativePlayerCharacter(frame.Int(0));
    quire::as_object* target = frame.Count() == FAIRY_OBJECT_ARGS ? frame.Object(1) : nullptr;
    if (hero == nullptr)
    {
        return;
    }
    const std::uint32_t current = hero->SG_GetCurrentFaerieId(-1);
    if (target == nullptr)
    {
        frame.ReturnNumber(current);
        return;
    }
    SetNativeMember(*target, "Id", quire::as_value(static_cast<double>(current)));
    SetNativeMember(
        *target, "Upgraded",
        quire::as_value(hero->SG_GetFaerieLevel(static_cast<std::int32_t>(current), -1) > 0));
    frame.ReturnObject(target);
}
