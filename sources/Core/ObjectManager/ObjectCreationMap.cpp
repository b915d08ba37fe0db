#include "Core/ObjectManager/ObjectCreationMap.h"

#include "Game/Items/ItemObject.h"
#include "Game/Level/LevelConfig.h"
#include "Game/Lights/LightPoint.h"
#include "Game/Objects/Ambience/Billboard.h"
#include "Game/Objects/Ambience/SoundEmitter.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/ColBox.h"
#include "Game/Objects/Complex/LiftableObject.h"
#include "Game/Objects/Containers/DestructibleContainer.h"
#include "Game/Objects/Containers/SlotContainer.h"
#include "Game/Objects/Decor.h"
#include "Game/Objects/Doors/Door.h"
#include "Game/Objects/Dummy.h"
#include "Game/Objects/Floor.h"
#include "Game/Objects/GameObject.h"
#include "Game/Objects/Module.h"
#include "Game/Objects/Projectiles/LaserTypeProjectile.h"
#include "Game/Objects/Spawns/SpawnPoint.h"
#include "Game/Objects/Spawns/SpawnSpot.h"
#include "Game/Objects/Traps/ProjectileTrap.h"
#include "Game/Objects/Triggers/TriggerObject.h"
#include "Game/Objects/Triggers/TriggerPlate.h"
#include "Game/Objects/Triggers/TriggerZone.h"
#include "Game/Objects/Zones/CheckpointZone.h"
#include "Game/Objects/Zones/QuestMoveInZone.h"
#include "Game/Objects/Zones/RoomZone.h"
#include "Utils/memory/CustomAlloc.h"

#include <array>
#include <cstring>

namespace
{

template <class T>
std::unique_ptr<ObjectBase> Make()
{
    return std::unique_ptr<ObjectBase>(new (MEMORY_HINT_DEFAULT) T());
}

constexpr std::array<ObjectCreationEntry, 33> OBJECT_CREATION_MAP = {{
    {"Decor", Make<Decor>},
    {"AnimatedDecor", Make<AnimatedDecor>},
    {"Dummy", Make<Dummy>},
    {"Floor", Make<Floor>},
    {"LightPoint", Make<LightPoint>},
    {"ColBox", Make<ColBox>},
    {"Billboard", Make<Billboard>},
    {"Module", Make<Module>},
    {"Block", Make<Module>},
    {"Character", Make<Character>},
    {"Player", Make<Character>},
    {"RoomZone", Make<RoomZone>},
    {"QuestMoveInZone", Make<QuestMoveInZone>},
    {"CheckpointZone", Make<CheckpointZone>},
    {"TriggerObject", Make<TriggerObject>},
    {"TriggerPlate", Make<TriggerPlate>},
    {"TriggerZone", Make<TriggerZone>},
    {"TriggerZoneExitLevel", Make<TriggerZoneExitLevel>},
    {"TriggerTrap", Make<TriggerTrap>},
    {"TimerTrap", Make<TimerTrap>},
    {"ProjectileTrap", Make<ProjectileTrap>},
    {"Door", Make<Door>},
    {"SpawnPoint", Make<SpawnPoint>},
    {"SpawnSpot", Make<SpawnSpot>},
    {"LiftableObject", Make<LiftableObject>},
    {"OpenableContainer", Make<OpenableContainer>},
    {"SlotContainer", Make<SlotContainer>},
    {"DestructibleContainer", Make<DestructibleContainer>},
    {"Item", Make<ItemObject>},
    {"Projectile", Make<Projectile>},
    {"LaserTypeProjectile", Make<LaserTypeProjectile>},
    {"SoundEmitter", Make<SoundEmitter>},
    {"LevelConfig", Make<LevelConfig>},
}};

}  // namespace

const ObjectCreationEntry* FindObjectCreator(const char* gameType)
{
    if (gameType == nullptr)
    {
        return nullptr;
    }
    for (const ObjectCreationEntry& entry : OBJECT_CREATION_MAP)
    {
        if (std::strcmp(entry.typeName, gameType) == 0)
        {
            return &entry;
        }
    }
    return nullptr;
}
