#pragma once

#include <string>
#include <string_view>

/// Every player character is named this prefix followed by its player's internal id
/// ("PlayerCharacter_0" for the first local player offline). Network ids, the level save, the
/// player's light and the main menu's hero all find player characters by this one rule.
inline constexpr std::string_view PLAYER_CHARACTER_PREFIX = "PlayerCharacter_";

/// The name of the character of the player with internalId.
inline std::string PlayerCharacterName(int internalId)
{
    return std::string(PLAYER_CHARACTER_PREFIX) + std::to_string(internalId);
}
