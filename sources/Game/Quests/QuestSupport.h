#pragma once

#include <cstdint>
#include <string>

class Character;
class Level;

/// What the quest classes read of the running game: the level, the local player's character,
/// whether an online game runs, and texts. Main thread only.
namespace QuestSupport
{

/// The running level, or null; not owned.
Level* RunningLevel();
/// Local player 0's character, or null; not owned.
Character* LocalCharacter();
/// Whether an online game runs.
bool IsOnlineGame();
/// Whether this device hosts the game (always offline).
bool IsHosting();
/// The application's frame clock: the real time in milliseconds read at the frame's start.
std::uint32_t FrameClockMs();
/// The text of stringId; empty without text.
std::string Text(int stringId);

}  // namespace QuestSupport
