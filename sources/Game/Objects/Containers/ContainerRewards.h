#pragma once

class Container;
class GameObject;

/// What opening a container means beyond the container: the quest event raised on the current
/// level and the player's counter toward an achievement. Main thread only.
namespace ContainerRewards
{

/// Raises an interaction quest event (who, the container's module index, -1 and its data id)
/// on the current level; without a level it reports the check "level".
void RaiseQuestEvent(int eventId, GameObject* who, const Container& container);

/// Adds 1 to a player character's property; once it passes threshold for the local player, the
/// achievement row named trophy unlocks. Nothing for anyone else.
void CountForPlayer(GameObject* who, int property, int threshold, const char* trophy);

}  // namespace ContainerRewards
