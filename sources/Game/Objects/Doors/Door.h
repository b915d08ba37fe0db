#pragma once

#include "Game/Objects/Zones/Zone.h"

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

/// A door that level scripts and object scripts open and close. Closed, its decor body is solid
/// and the floor under it is a dead end for paths; open, both let everything through. With a
/// visual it plays "Open" and "Close" between the looping "IdleClosed" and "IdleOpened" (the
/// clip events "opened" and "closed" may settle it earlier); immediate calls, doors in hidden
/// rooms and doors without a visual jump. Saved and replicated. Main thread only.
class Door : public Zone
{
public:
    static constexpr int DOOR_CLOSED = 0;
    static constexpr int DOOR_OPEN = 1;
    static constexpr int DOOR_CLOSING = 2;
    static constexpr int DOOR_OPENING = 3;
    /// The replication kind of doors.
    static constexpr std::uint8_t NET_KIND = 3;

    /// The replicated state: open, then two members the door never sets.
    class NetStructDoor : public NetStruct
    {
    public:
        NetStructDoor();

        NetStructBool m_open;
        NetStructBool m_unused1;
        NetStructBool m_unused2;
    };

    Door();

    /// The row of Arrays::Doors, the visual file, callbacks, the body and the sounds.
    void InitPost() override;
    /// Settles in the state of "opened".
    void InitFinal() override;
    /// The idle sound, the visual in step, and the online update.
    void Update() override;
    bool IsUpdatable() const override { return true; }
    bool IsAnimated() const override { return true; }
    bool IsInteractive(GameObject* partner) const override
    {
        (void)partner;
        return false;
    }
    bool IsZonable() const override { return true; }
    /// Path finding follows the enabled state: a disabled closed door lets paths through.
    void Enabled() override;
    void Disabled() override;

    /// From closed only, and not while a clip plays; immediate skips the clip. The open sound
    /// plays in every case that opens.
    void Open(bool immediate);
    /// The mirror of Open.
    void Close(bool immediate);

    const char* getUDTypeName() const override { return "Door"; }
    /// The game object's functions, then "Open" and "Close" (not immediate).
    void createBindings(sfc::script::lua::Binder& binder) override;
    static void _Open(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _Close(const LuaArgs& arguments, LuaResults& results, void* object);
    int GetState() const { return m_state; }
    bool IsAnimating() const { return m_animating; }
    int GetDataRow() const { return m_dataRow; }

    /// The game object's data, then the state as a 32-bit integer.
    void Serialize(IStreamBase* stream) override;
    /// 0 or 2 settle closed, 1 or 3 open; other values are logged and ignored.
    void Deserialize(IStreamBase* stream) override;
    void PopulateOutgoingNetStruct(bool fullUpdate) override;
    void InterpretIncomingNetStruct(bool fullUpdate) override;
    const NetStructDoor& GetOutgoingRecord() const { return m_outgoing; }
    NetStructDoor& GetIncomingRecord() { return m_incoming; }

    /// Clip callbacks registered with the visual's controller; userData is the door.
    static void __Callback(ferrix::scene::ITimelineController* timeline, void* userData);
    static void __EventCallback(const ferrix::collada::STriggeredEvent& event, void* userData);

protected:
    void DeclareProperties() override;

private:
    /// The state, the body's filter, the floor flag and the idle-sound mute without a clip.
    void SetOpenState(bool open);
    /// SetOpenState and the looping idle clip of the state.
    void Settle(bool open);
    /// Starts "Open" or "Close" when the door may animate; false when it jumps instead.
    bool Animate(int state, const char* clip, bool immediate);
    void PlaySound(bool open);

    std::string m_dataName;
    int m_dataRow = -1;
    bool m_opened = false;
    bool m_doorCollision = true;
    int m_state = DOOR_CLOSED;
    bool m_animating = false;
    NetStructDoor m_outgoing;
    NetStructDoor m_incoming;
};
