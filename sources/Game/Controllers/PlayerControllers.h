#pragma once

class Character;

/// Gives a local player's character its mixed controller (reporting online in an online game)
/// with the gamepad of number gamepad (negative: the first connected one), the keyboard and
/// mouse, and the touch HUD, in that order. The previous controller is destroyed.
void AttachLocalPlayerControllers(Character& character, int gamepad);
/// Gives a remote player's character the controller that replays its device's commands. The
/// previous controller is destroyed.
void AttachRemotePlayerController(Character& character);
