#pragma once

#include "ferrix/IEventReceiver.h"
#include "ferrix/SEvent.h"
#include "ferrix/gui/EGUIEventKind.h"

#include <vector>

namespace testing_support
{

/// Records the kinds of the GUI events that reach the user receiver, and builds input events.
struct GUIEventLog : ferrix::IEventReceiver
{
    bool onEvent(const ferrix::SEvent& event) override
    {
        if (event.EventType == ferrix::EET_GUI_EVENT)
            kinds.push_back(event.GUIEvent.Kind);
        return false;
    }
    /// The kinds since the last call.
    std::vector<ferrix::gui::EGUI_EVENT_KIND> take()
    {
        std::vector<ferrix::gui::EGUI_EVENT_KIND> out;
        out.swap(kinds);
        return out;
    }

    static ferrix::SEvent mouse(ferrix::core::s32 x, ferrix::core::s32 y, ferrix::core::s32 kind,
                                ferrix::core::f32 wheel = 0.0f)
    {
        ferrix::SEvent event{};
        event.EventType = ferrix::EET_MOUSE_INPUT_EVENT;
        event.MouseInput.X = x;
        event.MouseInput.Y = y;
        event.MouseInput.Wheel = wheel;
        event.MouseInput.Event = kind;
        return event;
    }
    static ferrix::SEvent key(ferrix::core::u32 code, bool down, ferrix::core::u32 character = 0)
    {
        ferrix::SEvent event{};
        event.EventType = ferrix::EET_KEY_INPUT_EVENT;
        event.KeyInput.Key = code;
        event.KeyInput.Char = character;
        event.KeyInput.PressedDown = down;
        return event;
    }

    std::vector<ferrix::gui::EGUI_EVENT_KIND> kinds;
};

}  // namespace testing_support
