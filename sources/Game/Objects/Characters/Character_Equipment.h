#pragma once

class Character;

/// Takes off everything the character wears, then fills each equipment slot with the best item
/// it may use, from the last slot to the first (the menus' refill of every slot). A character's
/// `EquipAllSlotsAuto` adds a second fill of the slots other than the hands left empty.
void ReequipAllSlots(Character& character);
