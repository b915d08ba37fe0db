#pragma once

#include "Core/ObjectManager/ConditionData.h"
#include "Core/ObjectManager/ISerializable.h"
#include "Core/ObjectManager/ObjectHandle.h"
#include "Data/PropertyMap/PropertyMap.h"
#include "Utils/sfc/script/lua/UserData.h"

#include "ferrix/core/aabbox3d.h"

#include <cstdint>
#include <memory>
#include <string>

class NetStruct;

/// The root of every level object. It carries what the object manager needs to own, find,
/// update, save and delete the object: type id, name, own handle, module index, enable and
/// disable conditions, the enabled, visible and updating flags, a lock counter, the deletion mark
/// and countdown and the first-visibility culling state. Level files configure it through its
/// properties. Objects are owned by the object manager; main thread only.
class ObjectBase : public PropertyMap, public ISerializable, public sfc::script::lua::UserData
{
public:
    /// Type ids, stored by every constructor and tested by value elsewhere.
    enum GO_IDS : std::int32_t
    {
        GO_CHARACTER = 0,
        GO_DESTRUCTIBLE_CONTAINER = 1,
        GO_DOOR = 2,
        GO_ITEM = 3,
        GO_LEVEL_CONFIG = 4,
        GO_MODULE = 5,
        GO_LIFTABLE_OBJECT = 6,
        GO_OPENABLE_CONTAINER = 7,
        GO_SLOT_CONTAINER = 8,
        GO_PROJECTILE = 9,
        GO_LASER_PROJECTILE = 10,
        GO_ROOM_ZONE = 11,
        GO_CHECKPOINT_ZONE = 12,
        GO_SPAWN_POINT = 13,
        GO_TRIGGER_ZONE_EXIT_LEVEL = 14,
        GO_TRIGGER_TRAP = 15,
        GO_TIMER_TRAP = 16,
        GO_PROJECTILE_TRAP = 17,
        GO_TRIGGER_PLATE = 18,
        GO_LIGHT = 19,
        GO_OTHER = 20
    };

    /// Culling states of TestCullingBeforeUpdate.
    static constexpr std::uint8_t CULLING_NOT_SEEN = 0;
    static constexpr std::uint8_t CULLING_SEEN_ONCE = 1;
    static constexpr std::uint8_t CULLING_PASSED = 2;
    /// Updates between Delete and the first deletion pass that may remove the object.
    static constexpr std::uint8_t DELETION_COUNTDOWN = 2;

    explicit ObjectBase(GO_IDS type);
    /// Fails the check "!IsLocked()" when still locked. Outstanding handles resolve to null.
    ~ObjectBase() override;
    ObjectBase(const ObjectBase&) = delete;
    ObjectBase& operator=(const ObjectBase&) = delete;

    // ---- Lifecycle ----

    /// Second-stage initialisation once the properties are loaded: builds both condition lists
    /// and looks up the minimum difficulty.
    virtual void InitPost();
    virtual void Update() {}
    virtual void Draw() const {}
    /// Marks the object; the manager removes it a few updates later (never while locked).
    void Delete();
    bool IsMarkedForDeletion() const { return m_markedForDeletion; }
    std::uint8_t GetDeletionCountdown() const { return m_deletionCountdown; }
    void SetDeletionCountdown(std::uint8_t updates) { m_deletionCountdown = updates; }

    // ---- Kind ----

    virtual bool IsGameObject() const { return false; }
    virtual bool IsCharacter() const { return false; }
    virtual bool IsPlayer() const { return false; }
    virtual bool IsDead() const { return false; }
    /// Whether the manager keeps the object in its update list.
    virtual bool IsUpdatable() const { return false; }
    GO_IDS GetType() const { return m_type; }

    // ---- Flags ----

    virtual void setUpdating(bool updating) { m_updating = updating; }
    bool IsUpdating() const { return m_updating; }
    /// Visible only while enabled.
    virtual void SetVisible(bool visible);
    bool IsVisible() const { return m_visible; }
    virtual void Enabled();
    virtual void Disabled();
    /// Calls Enabled or Disabled when the value changes; an equal value does nothing.
    void SetEnable(bool enable);
    bool IsEnabled() const { return m_enabled; }
    bool IsGlobal() const { return m_global; }
    bool IsStatic() const { return m_static; }
    /// Drawn under the level ("isUnderlay"): never batched.
    bool IsUnderlay() const { return m_underlay; }
    /// For classes that never move; before the properties are declared.
    void SetStatic(bool isStatic) { m_static = isStatic; }
    /// True while the lock counter is non-zero.
    bool IsLocked() const { return m_lockCount != 0; }
    /// The script calls LOCK and UNLOCK; the counter never goes below 0.
    void Lock() { ++m_lockCount; }
    void Unlock();

    // ---- Conditions and culling ----

    /// Evaluates the activate condition, difficulty and demo flag; answers the enabled flag.
    bool TestEnableCondition(bool markTested);
    /// Disables the object the first time its deactivate list fails; answers the enabled flag.
    bool TestDisableCondition(bool markTested);
    /// True when either condition is untested and has a list.
    bool HasPendingCondition() const;
    /// Whether the object may update this frame: always until it has been inside the current
    /// camera's frustum once, then always again; false while it has not yet been seen.
    bool TestCullingBeforeUpdate(const ferrix::core::aabbox3d<float>& box);
    void ResetCulling() { m_cullingState = CULLING_NOT_SEEN; }

    // ---- Identity ----

    /// The object's handle stamped with the manager's change counter.
    ObjectHandle GetHandle() const;
    /// Renames the object and its entry in the manager's id map (null as "").
    void SetName(const char* name);
    const std::string& GetName() const { return m_name; }
    const std::string& GetGameType() const { return m_gameType; }
    int GetModuleIndex() const { return m_moduleIndex; }
    int GetId() const { return m_handle->GetId(); }
    int GetMinDifficulty() const { return m_minDifficulty; }
    bool IsSavedInLevel() const { return m_levelSave; }

    // ---- Saved state ----

    /// Two bytes: visible, enabled.
    void Serialize(IStreamBase* stream) override;
    /// Reads both bytes and clears the tested-once flags so conditions are tested again.
    void Deserialize(IStreamBase* stream) override;

    // ---- Replication ----

    /// Fills the outgoing record before it is sent; nothing for objects that do not replicate.
    virtual void PopulateOutgoingNetStruct(bool fullUpdate) { (void)fullUpdate; }
    /// Applies the incoming record of the sender peer; nothing for objects that do not replicate.
    virtual void InterpretIncomingNetStruct(bool fullUpdate) { (void)fullUpdate; }
    /// True while a sender peer drives the object, else the remotely-updated flag.
    virtual bool IsRemotelyUpdated() const { return m_senderPeer != -1 || m_remotelyUpdated; }
    /// The records the object sends and receives; null for objects that do not replicate. Owned
    /// by the object.
    NetStruct* GetOutgoingNetStruct() const { return m_outgoingNetStruct; }
    NetStruct* GetIncomingNetStruct() const { return m_incomingNetStruct; }
    std::uint8_t GetNetKind() const { return m_netKind; }

    /// Set by the manager when it registers the object; for the manager only.
    void OnRegistered(int id, int generation, const char* name, const char* gameType,
                      int moduleIndex);

    /// Cleared by the manager before each Update; a character's AI sets it when it ran its
    /// target update. The manager keeps the characters that set it in its active AI list.
    bool m_updateFlag = false;
    /// The update flag after the previous update.
    bool m_previousUpdateFlag = false;
    ConditionData m_activateCondition;
    ConditionData m_deactivateCondition;
    /// The id that names the object on every device of an online game; -1 offline.
    int m_networkId = -1;
    /// The member whose updates drive the object; -1 for none.
    int m_senderPeer = -1;
    /// Object-manager updates since the sender peer's last accepted update.
    float m_senderTimer = 0.0f;
    /// IsRemotelyUpdated while there is no sender peer.
    bool m_remotelyUpdated = false;
    /// The object changed and must be sent in the frame's packets.
    bool m_needsSending = false;
    /// The seed of the object's synced random draws, the same on every peer.
    std::uint32_t m_syncedSeed = 0;

protected:
    void DeclareProperties() override;

    bool m_levelSave = false;
    std::uint8_t m_lockCount = 0;
    std::unique_ptr<ObjectHandle> m_handle;
    std::string m_name;
    std::string m_gameType;
    bool m_facultative = false;
    /// Set by decorations that slow devices may leave without their model.
    bool m_droppableDecor = false;
    int m_moduleIndex = -1;
    std::string m_roomName;
    bool m_visible = true;
    bool m_markedForDeletion = false;
    std::uint8_t m_deletionCountdown = 0;
    bool m_underlay = false;
    bool m_static = false;
    bool m_updating = false;
    std::uint8_t m_cullingState = CULLING_NOT_SEEN;
    bool m_global = false;
    bool m_enabled = true;
    std::string m_minDifficultyName;
    int m_minDifficulty = -1;
    bool m_tutorialOnly = false;
    bool m_demoOnly = false;
    GO_IDS m_type;
    /// 1 character, 2 container, 3 door, 4 trigger; 0 for objects that are not replicated.
    std::uint8_t m_netKind = 0;
    NetStruct* m_outgoingNetStruct = nullptr;
    NetStruct* m_incomingNetStruct = nullptr;
};
