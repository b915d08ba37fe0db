#pragma once

#include "Game/Controllers/v2Controller.h"
#include "Utils/Point3D.h"

#include <memory>
#include <utility>

class GameObject;

/// The side of a character that a controller drives; it owns its controller. Every command a
/// controller passes arrives here as a Ctrl_ operation; each does nothing here but the three
/// camera controls, which act on the zoom handler's level camera (none: nothing).
class v2Controllable
{
public:
    v2Controllable() = default;
    virtual ~v2Controllable() = default;
    v2Controllable(const v2Controllable&) = delete;
    v2Controllable& operator=(const v2Controllable&) = delete;

    /// Replaces the controller (the old one is destroyed); null leaves none.
    void AttachController(std::unique_ptr<v2Controller> controller)
    {
        m_controller = std::move(controller);
    }
    /// The controller, or null; owned here.
    v2Controller* GetController() const { return m_controller.get(); }

    // ---- Commands, in slot order ----

    virtual void Ctrl_Click(const Point3D<float>& point, bool flag);
    virtual void Ctrl_RotateBy(float angleRad);
    virtual void Ctrl_LookAt(const Point3D<float>& point);
    virtual void Ctrl_LookAt(GameObject* object);
    virtual void Ctrl_WarpTo(const Point3D<float>& point);
    virtual void Ctrl_HeadTowards(const Point3D<float>& direction);
    virtual void Ctrl_HeadTowards(GameObject* object);
    virtual void Ctrl_HeadTo(const Point3D<float>& point);
    virtual void Ctrl_HeadTo(GameObject* object);
    virtual void Ctrl_MoveTo(const Point3D<float>& point);
    virtual void Ctrl_MoveTo(GameObject* object);
    virtual void Ctrl_Stop();
    /// target may be null: the character chooses one.
    virtual void Ctrl_Attack(GameObject* target);
    virtual void Ctrl_BeginSkill(unsigned long skill);
    virtual void Ctrl_EndSkill(unsigned long skill);
    /// replayed: the command comes from the network replay.
    virtual void Ctrl_BeginCast(bool replayed);
    virtual void Ctrl_EndCast(bool replayed);
    virtual void Ctrl_UsePotion();
    /// object may be null: the character's own object of interest.
    virtual void Ctrl_UseOOI(GameObject* object);
    virtual void Ctrl_DropObject();
    virtual void Ctrl_Kill(GameObject* killer, bool flag);
    virtual void Ctrl_OpenIGM();
    /// zoom += delta × (−0.25 on a map camera, else −0.03), unless the zoom is locked.
    virtual void Ctrl_Zoom(float delta);
    virtual void Ctrl_ResetZoom();
    /// Pans a map camera by 250 units per unit of dx and dy, turned by 45 degrees.
    virtual void Ctrl_TranslateMapCam(float dx, float dy);

private:
    std::unique_ptr<v2Controller> m_controller;
};
