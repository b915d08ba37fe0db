#pragma once

#include "Utils/Point3D.h"

#include <cstdint>

class Character;
class GameObject;
class v2Controllable;

/// What drives a character: every command goes through a Cmd_ operation that applies the
/// blocks (the static one, this controller's own, unless forced), reports the player's attacks,
/// skills and uses to the other devices of an online game, and then calls the controllable's
/// matching Ctrl_ operation. The plain controller does nothing of its own each frame; the HUD,
/// gamepad, AI and network controllers derive from it. Owned by the controllable it drives.
class v2Controller
{
public:
    /// controllable is what is driven (not owned, not null: asserted "controllable").
    explicit v2Controller(v2Controllable* controllable);
    virtual ~v2Controller() = default;
    v2Controller(const v2Controller&) = delete;
    v2Controller& operator=(const v2Controller&) = delete;

    /// The controller's share of the character's frame, first of its parts.
    virtual void Update() {}
    v2Controllable* GetControllable() const { return m_controllable; }
    /// The states and the menus block the controller while the character may not be steered.
    void SetBlocked(bool blocked) { m_blocked = blocked; }
    bool IsBlocked() const { return m_blocked; }
    /// The character behind the controllable, for the online reports (not owned; null: no
    /// reports), and whether this controller reports at all.
    void SetCharacter(Character* character, bool reportsOnline)
    {
        m_character = character;
        m_reportsOnline = reportsOnline;
    }
    Character* GetCharacter() const { return m_character; }
    /// Commands pass when forced, or when neither every controller nor this one is blocked.
    bool PassesCommandGate() const { return m_forced || (!s_blocked && !m_blocked); }
    /// Online, reporting and with a character.
    bool ReportsNow() const;
    /// Sends a "CMsgControllerAction" of type with parameter for the character when the report
    /// condition holds; false when nothing was sent.
    bool ReportAction(std::uint8_t type, std::uint16_t parameter) const;

    // ---- Gated commands ----

    void Cmd_Click(const Point3D<float>& point, bool flag);
    void Cmd_RotateBy(float angleRad);
    void Cmd_LookAt(const Point3D<float>& point);
    /// object is not owned; null does nothing.
    void Cmd_LookAt(GameObject* object);
    void Cmd_WarpTo(const Point3D<float>& point);
    /// direction's length is the stick deflection; up to 0.01 stops a heading character.
    void Cmd_HeadTowards(const Point3D<float>& direction);
    void Cmd_HeadTowards(GameObject* object);
    void Cmd_HeadTo(const Point3D<float>& point);
    void Cmd_HeadTo(GameObject* object);
    /// Walks along a path of the navigation world.
    void Cmd_MoveTo(const Point3D<float>& point);
    void Cmd_MoveTo(GameObject* object);
    void Cmd_Stop();
    void Cmd_UsePotion();
    void Cmd_BeginCast(bool replayed);
    void Cmd_EndCast(bool replayed);
    void Cmd_DropObject();
    /// Reported (type 0) only when it would start an attack, change the target or chain a
    /// combo; target may be null (the character chooses, the report carries 0).
    void Cmd_Attack(GameObject* target);
    /// Reported (type 1) when the skill is usable now.
    void Cmd_BeginSkill(unsigned long skill);
    /// Reported (type 2).
    void Cmd_EndSkill(unsigned long skill);
    /// Reported (type 5) unless the object is a merchant, attackable or a type-1 trigger.
    void Cmd_UseOOI(GameObject* object);

    // ---- Commands that pass every block ----

    /// killer not owned, may be null.
    void Cmd_Kill(GameObject* killer, bool flag);
    void Cmd_OpenIGM();
    void Cmd_Zoom(float delta);
    void Cmd_ResetZoom();
    void Cmd_TranslateMapCam(float dx, float dy);

    /// Blocks every controller (the menus' "All" lock).
    inline static bool s_blocked = false;
    /// Lets the one command a level script issues through a blocked controller.
    bool m_forced = false;

private:
    /// Whether Cmd_Attack (target) would change anything worth reporting; restores the AI.
    bool AttackWorthReporting(GameObject* target) const;

    v2Controllable* m_controllable;
    Character* m_character = nullptr;
    bool m_blocked = false;
    bool m_reportsOnline = false;
};
