#pragma once

#include "Core/IO/IOEvents.h"

#include <cstddef>
#include <map>

/// Last and current position of one finger, in the touch events' coordinates (screen y first,
/// then x).
struct FingerTrack
{
    short previousA = 0;
    short previousB = 0;
    short currentA = 0;
    short currentB = 0;
};

/// The fingers down on the screen by touch id, as the touch press and move events report them;
/// the gesture handlers (the map camera's pinch and drag, the world map's) read it. Main thread
/// only.
class TouchFingers
{
public:
    /// Hands a touch press to onPress(a, b, id, pressed) and a touch move to onMove(a, b, id),
    /// answering what they answer; false for a null or any other event.
    template <class OnPress, class OnMove>
    static bool Dispatch(const IEvent* event, OnPress&& onPress, OnMove&& onMove)
    {
        if (event == nullptr)
        {
            return false;
        }
        if (event->getEventID() == EV_TOUCH_SCREEN_PRESS)
        {
            const auto* press = static_cast<const EvTouchScreenPress*>(event);
            return onPress(press->m_position.x, press->m_position.y, press->m_touchId,
                           press->m_pressed);
        }
        if (event->getEventID() == EV_TOUCH_SCREEN_MOVE)
        {
            const auto* move = static_cast<const EvTouchScreenMove*>(event);
            return onMove(move->m_position.x, move->m_position.y, move->m_touchId);
        }
        return false;
    }

    /// A finger went down at (a, b): both its positions are there.
    void Press(long id, short a, short b) { m_fingers[id] = FingerTrack{a, b, a, b}; }
    void Release(long id) { m_fingers.erase(id); }
    /// Finger id moved to (a, b), its current position; a finger not seen before, or still at
    /// the origin, takes it as its previous position too. Call Settle once the move is used.
    FingerTrack& Move(long id, short a, short b);
    /// The move is used: the finger's previous position becomes its current one.
    static void Settle(FingerTrack& finger);
    /// How much the two fingers of lowest id spread apart since their previous positions, in
    /// touch units (negative when they closed); 0 with fewer than two fingers.
    [[nodiscard]] float PinchChange() const;
    [[nodiscard]] std::size_t Count() const { return m_fingers.size(); }
    [[nodiscard]] bool Has(long id) const { return m_fingers.count(id) != 0; }
    void Clear() { m_fingers.clear(); }

private:
    std::map<long, FingerTrack> m_fingers;
};
