#include "InjectedInput.h"

#include "platform/ShellEvents.h"

namespace
{

/// A key pressed and released through the view, as the window reports one.
void PressKey(platform::IShellListener& view, std::uint32_t keyCode)
{
    platform::KeyInput key;
    key.keyCode = keyCode;
    key.pressed = true;
    view.onKey(key);
    key.pressed = false;
    view.onKey(key);
}

/// The taps' touches before frame: a finger lifted from its tap of the frame before, then one
/// put down, as the mouse's emulated touch makes them. A finger stays down over one frame, as a
/// real one does: the game reads touches once a frame, and a touch lifted before any frame saw
/// it would, for one, order no move.
void InjectTaps(platform::IShellListener& view, const std::vector<LaunchOptions::InjectedTap>& taps,
                int frame)
{
    for (const LaunchOptions::InjectedTap& tap : taps)
    {
        if (tap.Frame + 1 == frame)
        {
            view.onTouch(platform::TouchPhase::Ended, static_cast<float>(tap.XPt),
                         static_cast<float>(tap.YPt), platform::MOUSE_TOUCH_ID);
        }
    }
    for (const LaunchOptions::InjectedTap& tap : taps)
    {
        if (tap.Frame == frame)
        {
            view.onTouch(platform::TouchPhase::Began, static_cast<float>(tap.XPt),
                         static_cast<float>(tap.YPt), platform::MOUSE_TOUCH_ID);
        }
    }
}

}  // namespace

InjectedInput::InjectedInput(const LaunchOptions& options, int controlFd)
    : m_keys(options.Keys), m_taps(options.Taps)
{
    if (options.Control)
    {
        m_control.emplace(controlFd);
    }
}

bool InjectedInput::BeforeFrame(platform::IShellListener& view, int frame)
{
    for (const LaunchOptions::InjectedKey& key : m_keys)
    {
        if (key.Frame == frame)
        {
            PressKey(view, key.KeyCode);
        }
    }
    InjectTaps(view, m_taps, frame);
    if (!m_control.has_value())
    {
        return false;
    }
    // The driver's commands: a tap goes down now and up before the next frame, as a command
    // line's; a key is pressed and released in a frame of its own, the next waiting key in each
    // frame (a menu reads one key a frame); a text is typed as the window reports typing.
    std::erase_if(m_controlTaps,
                  [frame](const LaunchOptions::InjectedTap& tap) { return tap.Frame + 1 < frame; });
    bool quit = false;
    for (const ControlInput::Command& command : m_control->Take())
    {
        switch (command.What)
        {
            case ControlInput::Command::Kind::Tap:
                m_controlTaps.push_back({frame, command.XPt, command.YPt});
                break;
            case ControlInput::Command::Kind::Key:
                m_controlKeys.push_back(command.KeyCode);
                break;
            case ControlInput::Command::Kind::Text:
                view.onTextInput(command.Text.c_str());
                break;
            case ControlInput::Command::Kind::Quit:
                quit = true;
                break;
        }
    }
    if (!m_controlKeys.empty())
    {
        PressKey(view, m_controlKeys.front());
        m_controlKeys.pop_front();
    }
    InjectTaps(view, m_controlTaps, frame);
    return quit;
}
