#include "Game/Scripts/ScriptCmdTargets.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Objects/Characters/Character.h"
#include "Utils/Singleton.h"

#include <cstring>
#include <strings.h>
#include <vector>

namespace ScriptTargets
{

ObjectBase* Find(const char* name, int module)
{
    ObjectManager* objects = ObjectManager::GetInstance();
    if (name == nullptr || objects == nullptr)
    {
        return nullptr;
    }
    return objects->GetObjectByName(name, module, false).GetObject();
}

GameObject* FindGameObject(const char* name, int module)
{
    return dynamic_cast<GameObject*>(Find(name, module));
}

Character* FindCharacter(const char* name, int module)
{
    return dynamic_cast<Character*>(Find(name, module));
}

Character* LocalCharacter()
{
    return LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, false);
}

Character* PlayerCharacter(int index)
{
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    const PlayerInfo* player = players != nullptr ? &players->GetPlayer(index, false) : nullptr;
    return player != nullptr ? player->m_character : nullptr;
}

void ForEachNamed(const char* name, int module, bool anyCase,
                  const std::function<void(ObjectBase&)>& apply)
{
    ObjectManager* objects = ObjectManager::GetInstance();
    if (name == nullptr || objects == nullptr)
    {
        return;
    }
    const bool all = anyCase ? strcasecmp(name, "All") == 0 : std::strcmp(name, "All") == 0;
    if (!all)
    {
        if (ObjectBase* object = Find(name, module))
        {
            apply(*object);
        }
        return;
    }
    // The objects are collected first: a state change may spawn or mark objects.
    std::vector<ObjectBase*> every;
    for (const auto& [id, entry] : objects->GetObjects())
    {
        if (entry.object != nullptr)
        {
            every.push_back(entry.object);
        }
    }
    for (ObjectBase* object : every)
    {
        apply(*object);
    }
}

void Command(Character& character, const std::function<void(v2Controller&)>& command)
{
    v2Controller* controller = character.GetController();
    if (controller == nullptr)
    {
        return;
    }
    const bool forced = controller->m_forced;
    controller->m_forced = true;
    command(*controller);
    // The command may have replaced the controller; the new one was never forced.
    if (character.GetController() == controller)
    {
        controller->m_forced = forced;
    }
}

}  // namespace ScriptTargets
