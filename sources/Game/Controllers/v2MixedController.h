#pragma once

#include "Game/Controllers/v2Controllable.h"
#include "Game/Controllers/v2Controller.h"

#include <memory>
#include <vector>

/// The local player's controller: the gamepad, the keyboard and mouse and the touch HUD drive
/// its own controllable side, and each command they give comes back through this controller's
/// Cmd_ operation, so that one set of blocks and one online report apply to every device of
/// input. Owned by the character's controllable; owns its sub-controllers. Main thread only.
class v2MixedController : public v2Controller, public v2Controllable
{
public:
    /// controllable is the character's side (not owned, not null).
    explicit v2MixedController(v2Controllable* controllable) : v2Controller(controllable) {}
    ~v2MixedController() override;

    /// Appends controller, which must drive this object's controllable side, and gives it this
    /// controller's character; a null controller is refused (asserted "ctrl").
    void AddController(std::unique_ptr<v2Controller> controller);
    /// The sub-controller at index in the order added (null outside); owned here.
    v2Controller* GetSubController(std::size_t index) const
    {
        return index < m_controllers.size() ? m_controllers[index].get() : nullptr;
    }
    /// Every sub-controller's update, in the order they were added.
    void Update() override;

    // ---- The sub-controllers' commands, passed on through this controller's gate ----

    void Ctrl_Click(const Point3D<float>& point, bool flag) override;
    void Ctrl_RotateBy(float angleRad) override;
    void Ctrl_LookAt(const Point3D<float>& point) override;
    void Ctrl_LookAt(GameObject* object) override;
    void Ctrl_WarpTo(const Point3D<float>& point) override;
    void Ctrl_HeadTowards(const Point3D<float>& direction) override;
    void Ctrl_HeadTowards(GameObject* object) override;
    void Ctrl_HeadTo(const Point3D<float>& point) override;
    void Ctrl_HeadTo(GameObject* object) override;
    void Ctrl_MoveTo(const Point3D<float>& point) override;
    void Ctrl_MoveTo(GameObject* object) override;
    void Ctrl_Stop() override;
    void Ctrl_Attack(GameObject* target) override;
    void Ctrl_BeginSkill(unsigned long skill) override;
    void Ctrl_EndSkill(unsigned long skill) override;
    /// A local device never replays: the flag passed on is always false.
    void Ctrl_BeginCast(bool replayed) override;
    void Ctrl_EndCast(bool replayed) override;
    void Ctrl_UsePotion() override;
    void Ctrl_UseOOI(GameObject* object) override;
    void Ctrl_DropObject() override;
    void Ctrl_Kill(GameObject* killer, bool flag) override;
    void Ctrl_OpenIGM() override;
    void Ctrl_Zoom(float delta) override;
    void Ctrl_ResetZoom() override;

private:
    std::vector<std::unique_ptr<v2Controller>> m_controllers;
};
