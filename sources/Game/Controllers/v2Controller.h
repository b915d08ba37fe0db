#pragma once

#include "Utils/Point3D.h"

class Character;
class GameObject;

/// What drives a character. The plain controller does nothing of its own each frame; the HUD,
/// gamepad, AI and network controllers derive from it. While blocked, its commands do not reach
/// the character. Owned by the character it drives.
class v2Controller
{
public:
    /// controlled is the character driven (not owned; it owns the controller).
    explicit v2Controller(Character* controlled) : m_controlled(controlled) {}
    virtual ~v2Controller() = default;
    v2Controller(const v2Controller&) = delete;
    v2Controller& operator=(const v2Controller&) = delete;

    /// The controller's share of the character's frame, first of its parts.
    virtual void Update() {}
    Character* GetControlled() const { return m_controlled; }
    /// The states block the controller while the character may not be steered.
    void SetBlocked(bool blocked) { m_blocked = blocked; }
    bool IsBlocked() const { return m_blocked; }

    /// Heads the character along direction (its length is the stick deflection), a move
    /// order; a direction of squared length up to 0.0001 stops a heading character. Nothing
    /// while the character uses a skill or casts.
    void Cmd_HeadTowards(const Point3D<float>& direction);
    /// Walks the character to point along a path of the navigation world.
    void Cmd_MoveTo(const Point3D<float>& point);
    /// Turns the character toward object (not owned); nothing for null.
    void Cmd_LookAt(GameObject* object);
    /// Stops the character where it stands.
    void Cmd_Stop();
    /// Kills the character (killer not owned, may be null), then raises the death event.
    void Cmd_Kill(GameObject* killer);
    /// Commands pass when forced, or when neither every controller nor this one is blocked.
    bool PassesCommandGate() const { return m_forced || (!s_blocked && !m_blocked); }

    /// Blocks every controller (the menus' "All" lock).
    inline static bool s_blocked = false;
    /// Lets the one command a level script issues through a blocked controller.
    bool m_forced = false;

private:
    Character* m_controlled;
    bool m_blocked = false;
};
