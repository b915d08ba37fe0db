#pragma once

#include <functional>

class Character;
class GameObject;
class ObjectBase;
class v2Controller;

/// How level-script commands find the objects their records name: in the script's module (-1:
/// every module; global objects and the player names from anywhere). Every lookup answers null
/// for a null name, a name that resolves to nothing, or an object of another kind; the pointers
/// are not owned and are valid for the current frame only. Main thread.
namespace ScriptTargets
{

/// The object named name in module, or null.
ObjectBase* Find(const char* name, int module);
/// The object named name in module when it is a game object, or null.
GameObject* FindGameObject(const char* name, int module);
/// The object named name in module when it is a character, or null.
Character* FindCharacter(const char* name, int module);
/// The character of local player 0, or null.
Character* LocalCharacter();
/// Calls apply on the object named name in module, or, with name "All" (compared without
/// regard to case when anyCase), on every object in id order; nothing for a null name.
void ForEachNamed(const char* name, int module, bool anyCase,
                  const std::function<void(ObjectBase&)>& apply);
/// The character of player index (0 is the local player) of the player manager, or null.
Character* PlayerCharacter(int index);
/// Gives one command to character's controller with the script override set, so that it passes
/// a blocked controller; nothing without a controller.
void Command(Character& character, const std::function<void(v2Controller&)>& command);

}  // namespace ScriptTargets
