#pragma once

#include "Game/Controllers/v2Controller.h"

#include <memory>
#include <utility>

/// The side of a character that a controller drives; it owns its controller.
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

private:
    std::unique_ptr<v2Controller> m_controller;
};
