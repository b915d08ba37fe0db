#pragma once

class PlayerInfo;

/// Every frame online for a local player with a character: its name, class, level, vital
/// values, gold, potions, equipment and skills into its record (which the networking library
/// replicates to every device).
void PublishPlayerRecord(PlayerInfo& player);

/// Every frame for a local player with a save slot and no character yet: the saved hero's name,
/// class and level into its record, so the lobby lists the hero before any level runs.
void TakeSavedHero(PlayerInfo& player);

/// Every frame online for a remote player with a character: its record onto the character,
/// each value range-checked (a peer wrote it); visible while loaded outside a cut scene.
void ApplyPlayerRecord(PlayerInfo& player);
