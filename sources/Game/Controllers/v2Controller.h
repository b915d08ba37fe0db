#pragma once

class Character;

/// What drives a character. The plain controller does nothing of its own each frame; the HUD,
/// gamepad, AI and network controllers derive from it. Owned by the character it drives.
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

private:
    Character* m_controlled;
};
