#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Utils/Singleton.h"

#include <cstdio>

namespace
{

/// A new "Character" object named name, or null without an object manager or object.
Character* SpawnCharacter(const char* name, bool assignNetworkId)
{
    ObjectManager* manager = Singleton<Application>::s_inst.m_objectManager;
    if (manager == nullptr)
    {
        return nullptr;
    }
    ObjectBase* object = manager->Spawn("Character", name, true, assignNetworkId).GetObject();
    return object != nullptr && object->IsCharacter() ? static_cast<Character*>(object) : nullptr;
}

}  // namespace

Character* Character::CreatePlayer(unsigned long slot, unsigned long, unsigned long,
                                   const char* name, bool noSlot, bool keepState)
{
    Character* character = SpawnCharacter(name, true);
    if (character == nullptr)
    {
        return nullptr;
    }
    if (character->IsPlayer())
    {
        character->InitializePlayerSavegame();
        character->SG_SetSlot(noSlot ? PlayerSavegame::NO_SLOT : static_cast<std::uint32_t>(slot));
    }
    character->InitPost();
    character->InitFinal();
    if (!keepState)
    {
        character->SM_SetIdleState(false);
    }
    return character;
}

Character* Character::CreateNPC(const char* rowOrTemplate, const char* objectName, bool isTemplate,
                                bool assignNetworkId)
{
    char generated[sizeof("NPC_") + 10];
    if (objectName == nullptr)
    {
        std::snprintf(generated, sizeof(generated), "NPC_%04u", ++s_npcCounter);
        objectName = generated;
    }
    Character* character = SpawnCharacter(objectName, assignNetworkId);
    if (character == nullptr)
    {
        return nullptr;
    }
    (isTemplate ? character->m_charTemplate : character->m_charPropsName) =
        rowOrTemplate != nullptr ? rowOrTemplate : "";
    character->InitPost();
    character->InitFinal();
    character->SM_SetIdleState(false);
    return character;
}

Character* Character::CreateNPC(int charPropsRow, const char* objectName, bool assignNetworkId)
{
    // The row goes by its name, as a level file would name it.
    if (Arrays::RowAt<Arrays::CharacterTable>(charPropsRow) == nullptr ||
        Arrays::CharacterTable::m_memberNames == nullptr)
    {
        return nullptr;
    }
    return CreateNPC(Arrays::CharacterTable::m_memberNames[charPropsRow], objectName, false,
                     assignNetworkId);
}
