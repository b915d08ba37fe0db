#pragma once

#include <cstdint>

class Character;

/// What a hero's skills owe to its save and to the character sheet: taking unsaved changes back,
/// and telling the sheet when a subclass may be chosen. Main thread.
namespace HeroSkills
{

/// The level from which a hero of a base class may choose its subclass.
constexpr std::int32_t SUBCLASS_LEVEL = 12;

/// Takes hero's skills back to its save: drops every buff, reloads the skill levels and slots,
/// rebuilds the skill scripts and the sheet, re-checks the worn items and tells the character
/// sheet whether a subclass may be chosen. A cut scene, the start of a game and the menus call it.
void Reload(Character& hero);
/// Tells the character sheet whether hero may choose a subclass: from SUBCLASS_LEVEL on, while
/// its save still holds a base class.
void VerifySubclassTime(const Character& hero);
/// Runs the character sheet's callback with due; nothing while the menus are not there.
void TellSubclassTime(bool due);

}  // namespace HeroSkills
