#pragma once

#include "Core/ObjectManager/ObjectHandle.h"
#include "Utils/Point3D.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class Character;
class GameObject;
class LightBase;
class Module;
class NetBitStream;
class ObjectBase;
class TiXmlElement;

/// Owns every level object: creates them by type name, gives each a unique id and registers it
/// by name, finds them by id and name, initialises a loaded level in stages, updates them once
/// per level update with their enable and disable conditions, and deletes them only in its own
/// update, a few updates after they were marked. The application holds the one instance. Main
/// thread only.
class ObjectManager
{
public:
    /// One entry of the id map: the registered name and the object, null until registered.
    struct ObjectListItem
    {
        std::string name;
        ObjectBase* object = nullptr;
    };
    using ObjectMap = std::map<int, ObjectListItem>;
    /// A room's list of game objects, registered while the room is active.
    using RoomObjectList = std::list<GameObject*>;

    ObjectManager();
    /// Deletes every object.
    virtual ~ObjectManager();
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    /// The application's manager, or null before it exists; not owned.
    static ObjectManager* GetInstance();

    // ---- Creation and registration ----

    /// Creates an object of the factory type gameType and registers it. The empty handle for an
    /// unknown type; the existing object's handle when the name is taken in the module.
    ObjectHandle GetNewObject(const char* gameType, const char* name, int moduleIndex,
                              bool assignNetworkId);
    /// Registers object (created with the hinted new) under name and keeps it. When the name is
    /// taken in the module, object is deleted and the existing object's handle answered.
    ObjectHandle Add(std::unique_ptr<ObjectBase> object, const char* name, const char* gameType,
                     int moduleIndex, bool assignNetworkId);
    /// Creates a run-time object with its default properties (no module). A name already in use
    /// gets a unique suffix; unless deferInit, InitPost and the enable test run at once. It joins
    /// the update list at the next Update.
    ObjectHandle Spawn(const char* gameType, const char* name, bool deferInit,
                       bool assignNetworkId);
    /// What LoadFromXML did with an element.
    enum class XmlLoad
    {
        LOADED,
        /// Another type than the filter asked for.
        FILTERED,
        /// No element, or no (or an empty) "gametype" or "name".
        NO_GAMETYPE,
        NO_NAME,
        /// A "gametype" the factory does not know.
        UNKNOWN_TYPE,
    };
    /// Creates and configures the object of one level-file element: template, defaults and the
    /// element's attributes, then a game object is placed at its "position" plus offset. Elements
    /// without "gametype" or "name", of an unknown type or other than gameTypeFilter (when not
    /// null) are skipped, and the answer says why; the caller, which knows the file, logs it.
    [[nodiscard]] XmlLoad LoadFromXML(const TiXmlElement* element, const char* gameTypeFilter,
                                      const Point3D<float>& offset, int moduleIndex);

    // ---- Lookup ----

    /// The object named name in the module (every module for -1, and global objects from any),
    /// lowest id first; names beginning with "Player" or "LocalPlayer" search every module,
    /// "Player" and "LocalPlayer" also find the local player's character and
    /// "HighestThreatPlayer" answers GetHighestThreatPlayer of referenceName. Nothing found: with
    /// create, a new id is reserved for the name; else the empty handle. Cost: the entries of
    /// that name, not the whole map.
    ObjectHandle GetObjectByName(const char* name, int moduleIndex, bool create,
                                 const char* referenceName = nullptr);
    /// The object the character named referenceName most wants to fight (its AI's highest
    /// aggro); the empty handle when there is none or the name names no character.
    ObjectHandle GetHighestThreatPlayer(const char* referenceName, int moduleIndex, bool create);
    /// Appends, in id order, every object made as "LightPoint". The pointers are not owned and
    /// are valid until the next removal.
    void GetLightBaseList(std::list<LightBase*>& lights) const;
    /// The entry of id, or null; not owned.
    const ObjectListItem* GetEntry(int id) const;
    /// The id that names object to the other peers: -1 for null and offline.
    int GetNetworkIdByObjectBase(const ObjectBase* object) const;
    /// The first replicated object of networkId; the empty handle when it is unknown here.
    ObjectHandle GetObjectHandleByNetworkId(int networkId) const;
    /// Renames the entry of id; an unknown id does nothing.
    void RenameEntry(int id, const std::string& name);

    // ---- Level lifecycle ----

    /// One step of the staged initialisation: modules first, then InitPost and the first enable
    /// test of each object, then the update, room and condition lists. False while work remains.
    bool InitPost();
    /// The per-update pass: rooms, one zone entry, pending objects, deletions, conditions, then
    /// each object that is updating and enabled. step is the level's update step (1); no time
    /// of this device's runs out a sender peer (its own packets do, CountSenderSilence).
    void Update(float step);
    /// Queues object for the next deletion pass unless it is already queued.
    void MarkForDeletion(ObjectBase* object);
    /// Takes the object of handle out of every list and deletes it (a batched game object is
    /// kept until Flush); its handles resolve to null from now on.
    void Remove(const ObjectHandle& handle);
    /// Takes a player character out of every list and the id map without deleting it: its
    /// owner keeps it.
    void FakeRemove(const ObjectHandle& handle);
    /// Deletes every object and resets all state. Handles taken before never resolve again.
    void Flush();

    // ---- Rooms ----

    /// Calls Update on every room zone.
    void UpdateRooms();
    /// Registers an active room's object list (once; asserts "ro").
    void AddRoomObjects(RoomObjectList* ro);
    /// Removes every registration of the list (asserts "ro").
    void DelRoomObjects(RoomObjectList* ro);
    void AddNoRoomObject(GameObject* object);
    void RemoveNoRoomObject(GameObject* object);
    /// Rebuilds the no-room list from the game objects without a room zone, in id order.
    void HandleNoRoomObjects();
    /// Queues object for GameObject::ZoneEntered; one is served per update.
    void QueueZoneEntered(GameObject* object);

    /// Clears both tested-once flags of every object in the update list so that their
    /// conditions are tested again.
    void ObjectReInit();

    // ---- Replication (ObjectManager_network.cpp, ObjectManager_netdata.cpp) ----

    /// The packet slot of the objects' states.
    static constexpr int OBJECTS_PACKET_SLOT = 3;
    /// Slot data one packet carries at most, in bytes.
    static constexpr int NET_SLOT_BUDGET_BYTES = 1392;
    /// Packets of the sender peer in a row that do not carry the object, after which the peer
    /// is forgotten: it no longer drives the object. The peer's own packets count, never this
    /// device's frames, so a peer starved of the processor keeps what it drives.
    static constexpr float SENDER_TIMEOUT_PACKETS = 50.0f;

    /// Online, registers the objects' packet slot; sets the registered flag in every case. While
    /// a level loads.
    void NetworkInitLevel();
    /// Unregisters the slot and clears the flag. When the level unloads.
    void NetworkUnInitLevel();
    bool IsNetworkRegistered() const { return m_netRegistered; }
    /// Online only: players 1-4 by name, run-time characters from 10001, other objects from 5
    /// (with a synced seed); the object joins the replicated objects.
    void AssignObjectNetworkId(ObjectBase* object);
    /// True while object waits in a member's pending objects (its removal waits too).
    bool IsOnlineDeferred(const ObjectBase* object) const;
    /// Whether this device may send the object's state.
    bool CanSendUpdate(ObjectBase* object) const;
    /// Whether memberId (the member a packet or message came from, never a payload's word)
    /// drives object here, so that its records and its player's replayed commands are taken.
    bool AcceptsUpdate(ObjectBase* object, int memberId) const;
    /// Whether memberId's game drives object as this device sees it: the member whose updates
    /// move it here or, where a game server relays them, the member the server takes them from
    /// (a player's character from its player, anything else from the hosting player).
    bool IsDrivenBy(const ObjectBase* object, int memberId) const;
    /// Whether the object goes into the next packet to memberId.
    bool IsObjectSerializable(ObjectBase* object, int memberId);
    /// True, and recorded, when packetId is newer than the last packet applied from memberId.
    bool IsPacketValid(int memberId, int packetId);
    /// Online only: queues a complete snapshot for every other connected member.
    void ForceFullUpdate();
    /// Queues a complete snapshot for memberId under its next full-update sequence.
    void QueueFullUpdate(int memberId);
    /// Asks the sender peer of the replicated object networkId for its complete state.
    void AskNetResendByObjectId(int networkId);
    /// Developer command: marks one replicated object after the first four for deletion.
    void DeleteRandomOnlineObject();
    /// The packet slot's acknowledgement and loss reports for packetId to memberId.
    void ProcessAcknowledgedPacket(int memberId, int packetId);
    void ProcessLostPacket(int memberId, int packetId);
    /// Writes the slot's data of one packet to memberId.
    void SerializeGameObjectNetData(int memberId, int packetId, NetBitStream& stream);
    /// Reads what SerializeGameObjectNetData wrote; memberId is the sender the networking
    /// library authenticated, never a value read from the packet.
    void LoadGameObjectNetData(int memberId, int packetId, NetBitStream& stream);
    /// The slot callbacks: they forward to the application's manager; nothing without one.
    static bool sWritePacketData(int memberId, int packetId, NetBitStream& stream);
    static void sReadPacketData(int memberId, int packetId, NetBitStream& stream);
    static void sProcessAcknowledgedPacket(int memberId, int packetId);
    static void sProcessLostPacket(int memberId, int packetId);

    /// Replication state read by tests and the developer console.
    const std::list<ObjectBase*>& GetReplicatedObjects() const { return m_replicatedObjects; }
    const std::list<std::int16_t>& GetRemovedIds() const { return m_removedIds; }
    bool IsFullUpdateReceived() const { return m_fullUpdateReceived; }
    /// Sets or clears the ready flag: a client clears it to wait for the host's next full
    /// update, as after a common death the host reloads its checkpoint and sends it again.
    void SetFullUpdateReceived(bool received) { m_fullUpdateReceived = received; }
    /// The ids this device asks memberId for, and those memberId asked this device for.
    std::set<std::int16_t> GetRequestsToPeer(int memberId) const;
    std::set<std::int16_t> GetRequestsByPeer(int memberId) const;
    /// The member's full-update sequence; -1 when none.
    int GetFullUpdateSequence(int memberId) const;
    /// True while a full update to memberId has objects left to send.
    bool IsFullUpdatePending(int memberId) const;

    // ---- Fog ----

    /// Red, green and blue (0 to 255 at most): the colours of the modules within range × 100
    /// of position, each weighted by how near it is.
    Point3D<float> GetDynamicFogColorAtPos(const Point3D<float>& position, float range) const;
    /// Gives every module without a fog colour one of colors (shuffled with rand()), the same
    /// for modules in the same ring of width step × 100 around the first module. step > 0.
    void InitModulesFogColor(const std::vector<Point3D<float>>& colors, int step);

    // ---- State read by objects and tests ----

    /// Raised by every removal and every flush; handles compare their stamp with it.
    int GetChangeCounter() const { return m_changeCounter; }
    /// Raised by every flush; handles of an earlier flush never resolve again.
    int GetGeneration() const { return m_generation; }
    int GetObjectCount() const { return m_objectCount; }
    const ObjectMap& GetObjects() const { return m_objects; }
    const std::list<ObjectBase*>& GetUpdateList() const { return m_updateList; }
    const std::list<ObjectBase*>& GetDeletionList() const { return m_deletionList; }
    const std::list<Character*>& GetCharacters() const { return m_characters; }
    /// The characters whose AI thought in their last update.
    const std::list<Character*>& GetActiveAICharacters() const { return m_activeAICharacters; }
    const std::list<Module*>& GetModules() const { return m_modules; }
    const std::list<RoomObjectList*>& GetRoomObjectsList() const { return m_roomObjectsList; }
    const RoomObjectList& GetNoRoomList() const { return m_noRoomList; }

    /// Game objects updated in the current pass; GameObject::Update adds one.
    int m_gameObjectsUpdated = 0;
    /// Characters updated in the current pass; Character::Update adds one.
    int m_charactersUpdated = 0;
    /// Reset at each update; counted by callers outside the manager.
    int m_secondUpdateCounter = 0;
    /// Room zones in view in the current room pass.
    int m_roomPassCounter = 0;

    /// The level's room zones, in registration order. Not owned.
    const std::list<ObjectBase*>& GetRoomZones() const { return m_roomZones; }

private:
    void UpdateObjects();
    void RunDeletionPass();
    /// Takes a removed object out of the lists shared by Remove and FakeRemove.
    void Unlink(ObjectBase* object);
    /// Orders the modules by their distance from origin, nearest first.
    void SortModuleByDistance(const Point3D<float>& origin);
    /// A name not yet registered anywhere: name itself, else name with the lowest free "_<n>".
    std::string UniqueName(const char* name);
    /// Enters id under name in the id map and the name index.
    void AddEntry(int id, const std::string& name);
    /// Takes id out of the id map and the name index.
    void EraseEntry(int id);
    /// Takes the object registered under id out of the manager's keeping; null when none.
    std::unique_ptr<ObjectBase> TakeOwned(int id);

    /// Batched game objects taken out of the id map by a removal, deleted by Flush.
    std::list<std::unique_ptr<ObjectBase>> m_keptObjects;
    /// Every registered object by id: the id map's objects belong here until their removal.
    std::map<int, std::unique_ptr<ObjectBase>> m_owned;
    ObjectMap m_objects;
    /// The ids of each entry name, so that a lookup by name never walks the whole map.
    std::unordered_map<std::string, std::set<int>> m_nameIndex;
    std::list<ObjectBase*> m_roomZones;
    std::list<ObjectBase*> m_updateList;
    std::list<ObjectBase*> m_pendingList;
    std::list<ObjectBase*> m_deletionList;
    std::list<ObjectBase*> m_conditionList;
    int m_nextId = 1;
    int m_objectCount = 0;
    std::list<Character*> m_characters;
    std::list<Module*> m_modules;
    /// Characters whose update flag their last update set.
    std::list<Character*> m_activeAICharacters;
    int m_changeCounter = 0;
    int m_generation = 0;
    int m_initStep = 0;
    std::list<Module*>::iterator m_initModule;
    ObjectMap::iterator m_initEntry;
    std::list<RoomObjectList*> m_roomObjectsList;
    RoomObjectList m_noRoomList;
    std::list<GameObject*> m_zoneEnteredQueue;

    // ---- Replication state, emptied by Flush ----

    /// The objects of the next packet to memberId, and the full-update bookkeeping.
    std::list<ObjectBase*> BuildSendList(int memberId, bool fullUpdate);
    /// Tells memberId, which a full update starts for, which level scripts run.
    void SendRunningScripts(int memberId) const;
    /// Reads the slot's object list; false when the rest of the packet cannot be read.
    bool LoadObjects(int memberId, int packetId, bool apply, bool fullUpdate, NetBitStream& stream);
    ObjectBase* FindReplicated(int networkId) const;
    /// After an applied packet of memberId: each object it drives that the packet did not
    /// carry (those carried are in carried) counts the packet, and is let go at the limit.
    void CountSenderSilence(int memberId, const std::set<ObjectBase*>& carried);
    /// Lets go of the objects whose sender peer has no connection any more.
    void ForgetDepartedSenders();
    /// Takes object out of the replicated and pending lists.
    void ForgetReplicated(ObjectBase* object);

    std::list<ObjectBase*> m_replicatedObjects;
    std::list<std::int16_t> m_removedIds;
    std::list<int> m_fullUpdateRequests;
    std::map<int, std::list<int>> m_fullUpdatePackets;
    std::map<int, std::int16_t> m_fullUpdateSequence;
    std::map<int, std::int16_t> m_fullUpdateTotal;
    std::map<int, std::int16_t> m_fullUpdateCount;
    std::map<int, std::list<ObjectBase*>> m_pendingObjects;
    std::map<int, int> m_lastValidPacket;
    std::map<int, std::set<std::int16_t>> m_requestedByPeer;
    std::map<int, std::set<std::int16_t>> m_requestsToPeer;
    std::map<int, std::set<std::int16_t>> m_explicitRequests;
    int m_playerNetCounter = 0;
    int m_objectNetCounter = 0;
    int m_characterNetCounter = 0;
    int m_replicatedWithStructCount = 0;
    bool m_fullUpdateReceived = false;
    bool m_clearSending = false;
    bool m_netRegistered = false;
    /// Set while Spawn registers its object: a character made then was spawned at run time.
    bool m_spawningAtRunTime = false;
};
