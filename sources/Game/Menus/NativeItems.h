#pragma once

#include <string>

class Character;
class ItemInstance;

// What the item, merchant and skill natives share: the player a movie names, the merchant it
// names, an item's coloured name, gold as text and the merchant's prices. Main thread, inside a
// native's call.

/// The character of player index (0 to below the player count); null for an index out of
/// range or a player without one. remote asks for a remote player, of which this device has
/// none. Not owned.
Character* NativePlayerCharacter(int index, bool remote = false);
/// The first local player that has a character, or null; not owned.
Character* FirstLocalCharacter();
/// The merchant of the running level named name whose object id is number, else the one of that
/// name in module number (-1: any); null when it names no merchant. Not owned.
Character* NativeMerchant(const char* name, int number);

/// The item's name in its palette colour as a font tag: "<font color='#%X'>%s</font>".
std::string ColouredItemName(const ItemInstance& item);
/// amount in the menus' number format ("^d").
std::string NumberText(long long amount);

/// What an item is worth to a merchant, in gold, each at least 1.
struct ItemPrices
{
    /// What the merchant pays for it: its value times the merchant's buy multiplier.
    long long sell = 1;
    /// What the merchant asks for it: its value times the merchant's sell multiplier.
    long long buy = 1;
};
/// The prices of item at merchant (null: none, both 1).
ItemPrices MerchantPrices(const ItemInstance& item, const Character* merchant);
/// What merchant asks for item: an item the player sold it is bought back at what the merchant
/// paid.
long long MerchantBuyPrice(const ItemInstance& item, const Character* merchant);
