#pragma once

#include "Core/ObjectManager/ObjectHandle.h"
#include "Game/Objects/GameObject.h"
#include "Utils/Point3D.h"

#include "ferrix/core/aabbox3d.h"

#include <boost/intrusive_ptr.hpp>

#include <map>

namespace ferrix::scene
{
class ISceneNode;
}

/// A box-shaped volume of the level, the base of every trigger, trap, room, checkpoint and quest
/// area. It is sized by "dimensions" (times the scale) or by a bounding box, may own a sensor body
/// through which the physics world reports contacts, and answers whether an object counts as
/// inside. Owned by the object manager; main thread only.
class Zone : public GameObject
{
public:
    /// withBody: a sensor body is made at initialisation; playersOnly: that body meets player
    /// characters only. The zone is static.
    Zone(GO_IDS type, bool withBody, bool playersOnly);
    ~Zone() override;

    /// Spawn roll, the game object's initialisation, the scaled box and the optional body, then
    /// the collision mesh of the visual's "_colzone" node, when it has one.
    void InitPost() override;
    /// Covers box: the position becomes its centre, the dimensions its extent; a new body when
    /// the zone has one.
    void InitWithBoundingBox(const ferrix::core::aabbox3d<float>& box);
    /// Whether go has a body and stands within the zone: over a triangle of the collision mesh
    /// when the zone has one, else within the absolute box, bounds included; asserts "go" for
    /// null.
    bool IsInside(const GameObject* go) const;
    /// The visual's "_colzone" node holding the collision mesh's selector, or null.
    ferrix::scene::ISceneNode* GetCollisionZoneNode() const { return m_colZone.get(); }
    const Point3D<float>& GetDimensions() const { return m_dimensions; }

    /// Contact callbacks of the sensor body, with the other body's game object (never null).
    virtual void OnCollision(GameObject* go) { (void)go; }
    virtual void OnCollisionBegins(GameObject* go) { (void)go; }
    virtual void OnCollisionPersists(GameObject* go) { (void)go; }
    virtual void OnCollisionEnds(GameObject* go) { (void)go; }

protected:
    void DeclareProperties() override;
    /// Whether the object of a contact is a character; asserts "go" for null.
    static bool IsCharacterContact(const GameObject* go);
    /// Replaces the body by a sensor sized from the absolute box.
    void CreateSensorBody();
    /// Takes the mesh below the visual's "_colzone" node as the zone's shape (see the .cpp).
    void LoadCollisionZone();

    /// Extent along x, y and z in world units.
    Point3D<float> m_dimensions;
    bool m_withBody;
    bool m_playersOnly;
    boost::intrusive_ptr<ferrix::scene::ISceneNode> m_colZone;
};

/// A zone that keeps the objects inside it and counts the characters and players among them.
/// Objects join through a body contact while they are inside (the contact usually begins at the
/// edge, before the object's position is inside, so a touching contact counts too) and leave
/// through a contact end or the next update that finds them outside (or removed).
class ZoneEx : public Zone
{
public:
    ZoneEx(GO_IDS type, bool withBody, bool playersOnly) : Zone(type, withBody, playersOnly) {}

    /// Drops the occupants that are no longer inside or no longer exist.
    void Update() override;
    void OnCollisionBegins(GameObject* go) override;
    /// As OnCollisionBegins: an object that walked in while touching joins once it is inside.
    void OnCollisionPersists(GameObject* go) override { OnCollisionBegins(go); }
    void OnCollisionEnds(GameObject* go) override;
    /// Occupants that are not characters.
    int GetNumObjects() const { return static_cast<int>(m_occupants.size()) - m_characterCount; }
    int GetNumPlayers() const { return m_playerCount; }
    int GetNumCharacters() const { return m_characterCount; }
    /// Whether go is in the occupant set.
    bool HasOccupant(const GameObject* go) const { return m_occupants.count(go) != 0; }

protected:
    /// One occupant: its handle (so a removed object is never touched) and what it was when it
    /// entered.
    struct Occupant
    {
        ObjectHandle handle;
        bool character;
        bool player;
    };
    using OccupantSet = std::map<const GameObject*, Occupant>;

    /// Erases the entry and lowers the counts it raised; answers the next entry.
    OccupantSet::iterator Erase(OccupantSet::iterator entry);

    OccupantSet m_occupants;
    int m_characterCount = 0;
    int m_playerCount = 0;
};
