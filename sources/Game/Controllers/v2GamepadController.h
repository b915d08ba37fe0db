#pragma once

#include "Game/Controllers/v2Controller.h"
#include "Utils/Point3D.h"

class Gamepad;

/// A gamepad on fixed control numbers: the left stick steers (turned with the active camera),
/// 0 attacks, 2, 3 and 1 hold the skills of slots 0 to 2, 8 casts, 10 to 13 drink a potion,
/// 6 uses or drops, 14 opens the in-game menu; button and zoom-axis events go out for the
/// menus. Updated once a frame through the mixed controller. Main thread only.
class v2GamepadController : public v2Controller
{
public:
    /// Control numbers.
    static constexpr int CONTROL_ATTACK = 0;
    static constexpr int CONTROL_USE = 6;
    static constexpr int CONTROL_CAST = 8;
    static constexpr int CONTROL_MENU = 14;
    /// The stick axes, the zoom axis: controls of the gamepad's first two sticks.
    static constexpr int AXIS_X = 0;
    static constexpr int AXIS_Y = 1;
    static constexpr int AXIS_ZOOM = 3;
    /// Deflections up to this are no push.
    static constexpr float DEAD_ZONE = 0.25f;

    /// controllable is what it drives (not owned, not null); gamepad is the input manager's
    /// gamepad number, negative for the first connected one.
    v2GamepadController(v2Controllable* controllable, int gamepad)
        : v2Controller(controllable), m_gamepad(gamepad)
    {
    }

    void Update() override;

    /// The stick's direction for axes x and y (normalised): zero inside the dead zone, else
    /// scaled from the dead zone up to unit length.
    static Point3D<float> StickDirection(float x, float y);
    const Point3D<float>& GetLastStickDirection() const { return m_lastStick; }

private:
    /// The gamepad this controller reads this frame, or null.
    Gamepad* FindGamepad() const;
    void Steer(Point3D<float> direction);
    void Buttons(const Gamepad& pad);
    void RaiseEvents(const Gamepad& pad) const;
    /// The player's gamepad number carried by the events; 0 without a character.
    int PlayerNumber() const;

    int m_gamepad;
    Point3D<float> m_lastStick;
};
