#pragma once

#include "Game/Objects/GameObject.h"

#include <string>

/// Where a player enters the level: the level picks the spawn point whose entry point id is the
/// entry it was entered through, places the player there and starts the point's level script
/// (with "firstEntryOnly", only for a hero whose save has not recorded the level as visited).
/// Owned by the object manager; main thread only.
class SpawnPoint : public GameObject
{
public:
    SpawnPoint() : GameObject(GO_SPAWN_POINT) {}

    /// The game object's initialisation, then the script's id.
    void InitPost() override;
    /// Puts object at the point's position and rotation and starts the script, when it has one
    /// and is not a first-entry script of a level the object's save holds as visited.
    void PlaceObject(GameObject* object);

    bool IsUpdatable() const override { return false; }
    bool IsZonable() const override { return false; }
    bool IsInteractive(GameObject* partner) const override
    {
        (void)partner;
        return false;
    }
    int GetEntryPointId() const { return m_entryPointId; }
    int GetScriptId() const { return m_scriptId; }

protected:
    void DeclareProperties() override;

private:
    int m_entryPointId = -1;
    std::string m_scriptName;
    int m_scriptId = -1;
    /// The script plays on the hero's first entry into the level only (an intro cut scene).
    bool m_firstEntryOnly = false;
};
