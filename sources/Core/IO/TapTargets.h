#pragma once

#include "Core/EventManager/IEventReceiver.h"

#include "ferrix/core/rect.h"

#include <vector>

class EventManager;

/// Buttons that lie over the whole screen, as a movie or a system alert does: while the object
/// lives it takes every touch before the game's receivers see it, and remembers which of its
/// targets (screen rectangles in pixels) a touch went down and came up on. Main thread only.
class TapTargets : public IEventReceiver
{
public:
    /// Takes the touches events brings (null: none); events must outlive the object.
    explicit TapTargets(EventManager* events);
    ~TapTargets() override;
    TapTargets(const TapTargets&) = delete;
    TapTargets& operator=(const TapTargets&) = delete;

    /// Adds a target; its index counts from 0 in the order added.
    void add(const ferrix::core::rect<ferrix::core::s32>& screenPx);
    /// The first target tapped since the last call, or -1.
    [[nodiscard]] int takeTapped();
    /// Whether a target has been tapped and not yet taken.
    [[nodiscard]] bool tapped() const { return m_tapped >= 0; }

    bool onEvent(const IEvent* event, const EventManager* manager) override;

private:
    [[nodiscard]] int targetAt(int xPx, int yPx) const;

    EventManager* m_events;
    std::vector<ferrix::core::rect<ferrix::core::s32>> m_targets;
    int m_pressed = -1;
    int m_tapped = -1;
};
