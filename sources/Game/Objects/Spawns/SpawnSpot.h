#pragma once

#include "Game/Objects/GameObject.h"

#include <string>

/// A place where monsters of a spawn group (its "group": a row name of Arrays::SpawnGroups) may
/// appear. It joins the spawn group manager once initialised and leaves it when destroyed.
/// Owned by the object manager; main thread only.
class SpawnSpot : public GameObject
{
public:
    SpawnSpot() : GameObject(GO_OTHER) {}
    /// Leaves the spawn group manager.
    ~SpawnSpot() override;

    /// Unless the spawn roll removed it and while its condition holds, joins its group.
    void InitFinal() override;
    /// Puts object at the spot's position and rotation.
    void PlaceObject(GameObject* object);

    bool IsUpdatable() const override { return false; }
    bool IsZonable() const override { return true; }
    bool IsInteractive(GameObject* partner) const override
    {
        (void)partner;
        return false;
    }
    const std::string& GetGroupName() const { return m_groupName; }

protected:
    void DeclareProperties() override;

private:
    std::string m_groupName;
};
