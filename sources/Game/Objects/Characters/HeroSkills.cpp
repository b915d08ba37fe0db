#include "Game/Objects/Characters/HeroSkills.h"

#include "Game/Menus/MenuManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/HeroClasses.h"

#include "folio/Folio.h"
#include "quire/as_value.h"

#include <algorithm>
#include <iterator>

namespace
{

constexpr const char* CHARACTER_SHEET = "_root.menu_CharacterMenu";
/// The character sheet's callback told whether the subclass may be chosen.
constexpr const char* SUBCLASS_TIME_CALLBACK =
    "IsS"
    "pecTime";

}  // namespace

namespace HeroSkills
{

void Reload(Character& hero)
{
    hero.PROPS_RemoveAllBuffs();
    // The skill section comes again from the save inside the AI's reload; the property section
    // is left alone, so experience and gold won since the last save stay.
    hero.AI_ReloadSkills();
    hero.RecalcProperties(true);
    hero.INV_CheckItemsRequirements();
    VerifySubclassTime(hero);
}

void VerifySubclassTime(const Character& hero)
{
    const std::int32_t playerClass = hero.SG_GetPlayerClass();
    TellSubclassTime(hero.SG_GetPlayerLevel() >= SUBCLASS_LEVEL &&
                     HeroClasses::BaseRowOf(playerClass) == playerClass);
}

void TellSubclassTime(bool due)
{
    MenuManager* menus = MenuManager::GetInstance();
    Folio* sheet = menus != nullptr ? menus->GetCharacterMenuRoot() : nullptr;
    if (sheet != nullptr)
    {
        const quire::as_value argument(due);
        (void)sheet->InvokeASCallback(CHARACTER_SHEET, SUBCLASS_TIME_CALLBACK, &argument, 1);
    }
}

}  // namespace HeroSkills
