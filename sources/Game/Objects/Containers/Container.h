#pragma once

#include "Core/ObjectManager/ObjectHandle.h"
#include "Game/Objects/GameObject.h"

#include "Netlink/NetStruct.h"
#include "Netlink/NetStructMembers.h"

#include <cstdint>
#include <string>

namespace ferrix::collada
{
struct STriggeredEvent;
}
namespace ferrix::scene
{
class ITimelineController;
}

/// A world object that holds loot and opens once (chest, barrel, urn). Opening plays its
/// "activate" clip, removes its body unless the design data keeps it, drops its loot table for
/// the opener when the clip raises "opened" (at once without a visual) and plays its sound. The
/// level places its subclasses, which answer the design-data queries from their tables. State
/// survives level saves and is replicated. Owned by the object manager; main thread only.
class Container : public GameObject
{
public:
    /// States; each but OPENING has its clip ("prespawn", "spawn", "idle", "idleactive").
    static constexpr int CONTAINER_PRESPAWN = 0;
    static constexpr int CONTAINER_SPAWNING = 1;
    static constexpr int CONTAINER_CLOSED = 2;
    static constexpr int CONTAINER_OPENING = 3;
    static constexpr int CONTAINER_OPEN = 4;
    /// The replication kind of containers.
    static constexpr std::uint8_t NET_KIND = 2;

    /// The replicated state, in wire order: opened, the opener's network id, the synced seed.
    class NetStructContainer : public NetStruct
    {
    public:
        NetStructContainer();

        NetStructUInt<1u> m_opened;
        NetStructInt<16u> m_openerNetworkId;
        NetStructUInt<32u> m_syncedSeed;
    };

    explicit Container(GO_IDS type);

    // ---- Design-data queries (the base answers none) ----

    /// Row of Arrays::GameObjectDict naming the visual file, -1 for none.
    virtual int GetVisual() const { return -1; }
    /// Loot table given to ItemObject::DropLootTable, -1 for none.
    virtual int GetLoot() const { return -1; }
    /// File name of the object script (in the object-script folder), null for none.
    virtual const char* GetScript() const { return nullptr; }
    /// Sound played on opening (and on each hit of a breakable), -1 for none.
    virtual int GetSound() const { return -1; }
    /// Whether the body stays after opening.
    virtual bool KeepPhysics() const { return false; }
    /// Fixed number of item powers of the dropped loot, -1 for none.
    virtual int GetLootFixedNumPowers() const { return -1; }

    // ---- Lifecycle ----

    /// The row, the visual file, the first clip that exists and the sound (see the .cpp).
    void InitPost() override;
    /// One update while closed, and the solid decor body.
    void InitFinal() override;
    /// Keeps the visual where the container stands.
    void Update() override;
    bool IsUpdatable() const override { return false; }
    bool IsAnimated() const override { return true; }
    bool IsInteractive(GameObject* partner) const override;
    bool IsObstacle() const override { return true; }
    float GetObstacleRadius() const override { return 150.0f; }
    float GetObstacleStrength() const override { return 10.0f; }
    bool IsZonable() const override { return MeetCondition(); }
    /// Opening or open.
    bool IsDead() const override
    {
        return m_state == CONTAINER_OPENING || m_state == CONTAINER_OPEN;
    }

    /// Opens a closed container for opener (see the .cpp); subclasses call it last.
    void Interact(GameObject* opener) override;
    /// Drops the loot for the opener.
    void DoOpen();
    /// Makes a container waiting in CONTAINER_PRESPAWN appear (level scripts).
    void Spawn();
    int GetState() const { return m_state; }
    /// The opener, or null (none, or removed).
    GameObject* GetOpener() const { return m_opener; }

    // ---- Saved and replicated state ----

    /// The game object's data, then the state as one byte.
    void Serialize(IStreamBase* stream) override;
    /// Restores the state byte unless a checkpoint or hub change reloads a container without
    /// "death_reset"; an opening container comes back open, an unknown byte is logged and
    /// ignored.
    void Deserialize(IStreamBase* stream) override;
    void PopulateOutgoingNetStruct(bool fullUpdate) override;
    void InterpretIncomingNetStruct(bool fullUpdate) override;
    const NetStructContainer& GetOutgoingRecord() const { return m_outgoing; }
    NetStructContainer& GetIncomingRecord() { return m_incoming; }

    /// Clip callbacks registered with the visual's controller; userData is the container.
    static void __Callback(ferrix::scene::ITimelineController* timeline, void* userData);
    static void __EventCallback(const ferrix::collada::STriggeredEvent& event, void* userData);

protected:
    void DeclareProperties() override;
    /// Starts a clip once; false when the visual lacks it or there is no visual.
    bool PlayClip(const char* name);
    /// The visual's node animates only while visible (marked) or always (unmarked, so that the
    /// opening clip runs to its end off screen). Nothing without a visual.
    void MarkNode(bool marked);
    /// Sets the state, marks the node and plays the state's clip.
    void Settle(int state, const char* clip);
    /// Removes the body unless the row keeps it.
    void DropBodyUnlessKept();
    /// The solid decor body.
    void CreateBody();

    int m_dataId = -1;
    std::string m_dataName;
    bool m_deathReset = false;
    int m_state = CONTAINER_CLOSED;
    ObjectHandle m_opener;
    NetStructContainer m_outgoing;
    NetStructContainer m_incoming;
};
