#include "InjectedInput.h"

#include "Game/Menus/NativeCommandFunctions.h"

#include "platform/ShellEvents.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace
{

/// The longest wall-time wait for the driver's commands before the caller looks again.
constexpr int WAIT_SLICE_MS = 50;

/// A key pressed, released, or both in turn, through the view, as the window reports them.
void PressKey(platform::IShellListener& view, std::uint32_t keyCode, bool down, bool up)
{
    platform::KeyInput key;
    key.keyCode = keyCode;
    if (down)
    {
        key.pressed = true;
        view.onKey(key);
    }
    if (up)
    {
        key.pressed = false;
        view.onKey(key);
    }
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

/// The longest slide of a drag's finger in one frame, in window points: a finger moves little
/// between two frames, and a dragged clip stays under it only when it does.
constexpr float DRAG_STEP_PT = 8.0f;
/// The finger of a drag made while a hold's finger stays down, as a second finger on a touch
/// screen (a pinch).
constexpr long SECOND_TOUCH_ID = platform::MOUSE_TOUCH_ID + 1;

}  // namespace

InjectedInput::InjectedInput(const LaunchOptions& options, int controlFd)
    : m_keys(options.Keys), m_taps(options.Taps)
{
    if (options.Control)
    {
        m_control.emplace(controlFd);
        m_stepped = options.FixedStepMs != 0;
    }
}

void InjectedInput::TakeCommands()
{
    for (ControlInput::Command& command : m_control->Take())
    {
        if (command.What == ControlInput::Command::Kind::Step)
        {
            m_framesAllowed += command.Frames;
        }
        else
        {
            m_pending.push_back(std::move(command));
        }
    }
}

bool InjectedInput::FrameAllowed(int frame)
{
    const auto asksToQuit = [this]
    {
        return m_control->IsClosed() ||
               std::any_of(m_pending.begin(), m_pending.end(),
                           [](const ControlInput::Command& command)
                           { return command.What == ControlInput::Command::Kind::Quit; });
    };
    if (!m_stepped || m_framesAllowed > 0 || asksToQuit())
    {
        return true;
    }
    if (m_waitShown != frame)
    {
        m_waitShown = frame;
        std::fprintf(stderr, "waiting before frame %d\n", frame);
    }
    m_control->Wait(WAIT_SLICE_MS);
    TakeCommands();
    return m_framesAllowed > 0 || asksToQuit();
}

bool InjectedInput::BeforeFrame(platform::IShellListener& view, int frame)
{
    for (const LaunchOptions::InjectedKey& key : m_keys)
    {
        if (key.Frame == frame)
        {
            PressKey(view, key.KeyCode, true, true);
        }
    }
    InjectTaps(view, m_taps, frame);
    if (!m_control.has_value())
    {
        return false;
    }
    // The driver's commands: a tap goes down now and up before the next frame, as a command
    // line's; a key is pressed and released (or held, or let go) in a frame of its own, the next
    // waiting key in each frame (a menu reads one key a frame); a text is typed as the window
    // reports typing. A run that waits for its driver reads commands only while it waits.
    std::erase_if(m_controlTaps,
                  [frame](const LaunchOptions::InjectedTap& tap) { return tap.Frame + 1 < frame; });
    bool quit = false;
    if (m_stepped)
    {
        quit = m_control->IsClosed();
        m_framesAllowed = m_framesAllowed > 0 ? m_framesAllowed - 1 : 0;
    }
    else
    {
        TakeCommands();
    }
    std::vector<ControlInput::Command> commands;
    commands.swap(m_pending);
    for (const ControlInput::Command& command : commands)
    {
        switch (command.What)
        {
            case ControlInput::Command::Kind::Tap:
                m_controlTaps.push_back({frame, command.XPt, command.YPt});
                break;
            case ControlInput::Command::Kind::Drag:
            case ControlInput::Command::Kind::Hold:
                QueueDrag(command, command.What == ControlInput::Command::Kind::Drag);
                break;
            case ControlInput::Command::Kind::Lift:
                m_dragSteps.push_back({platform::TouchPhase::Ended, m_fingerXPt, m_fingerYPt,
                                       platform::MOUSE_TOUCH_ID});
                m_holding = false;
                break;
            case ControlInput::Command::Kind::Key:
            case ControlInput::Command::Kind::Press:
            case ControlInput::Command::Kind::Release:
                m_controlKeys.push_back({command.KeyCode,
                                         command.What != ControlInput::Command::Kind::Release,
                                         command.What != ControlInput::Command::Kind::Press});
                break;
            case ControlInput::Command::Kind::Text:
                view.onTextInput(command.Text.c_str());
                break;
            case ControlInput::Command::Kind::Shot:
                m_shotAsked = true;
                break;
            case ControlInput::Command::Kind::Notify:
                m_notificationAsked = true;
                break;
            case ControlInput::Command::Kind::Music:
                PressHudMusicButton(command.Text);
                break;
            case ControlInput::Command::Kind::Quit:
                quit = true;
                break;
            case ControlInput::Command::Kind::Step:
                break;
        }
    }
    if (!m_controlKeys.empty())
    {
        const KeyStep& key = m_controlKeys.front();
        PressKey(view, key.Code, key.Down, key.Up);
        m_controlKeys.pop_front();
    }
    InjectTaps(view, m_controlTaps, frame);
    if (!m_dragSteps.empty())
    {
        const DragStep step = m_dragSteps.front();
        m_dragSteps.pop_front();
        view.onTouch(step.Phase, step.XPt, step.YPt, step.Touch);
    }
    return quit;
}

bool InjectedInput::TakeNotification()
{
    return std::exchange(m_notificationAsked, false);
}

bool InjectedInput::TakeShot()
{
    return std::exchange(m_shotAsked, false);
}

void InjectedInput::QueueDrag(const ControlInput::Command& drag, bool lift)
{
    const auto fromX = static_cast<float>(drag.XPt);
    const auto fromY = static_cast<float>(drag.YPt);
    const auto toX = static_cast<float>(drag.ToXPt);
    const auto toY = static_cast<float>(drag.ToYPt);
    const float length = std::hypot(toX - fromX, toY - fromY);
    // Points far apart (the driver's numbers are not checked against the window) make no
    // endless slide.
    const int slides = static_cast<int>(
        std::clamp(std::ceil(length / DRAG_STEP_PT), 1.0f, static_cast<float>(MAX_DRAG_SLIDES)));
    const bool second = m_holding && lift;
    const long touch = second ? SECOND_TOUCH_ID : platform::MOUSE_TOUCH_ID;
    m_dragSteps.push_back({platform::TouchPhase::Began, fromX, fromY, touch});
    for (int i = 1; i <= slides; ++i)
    {
        const float share = static_cast<float>(i) / static_cast<float>(slides);
        m_dragSteps.push_back({platform::TouchPhase::Moved, fromX + (toX - fromX) * share,
                               fromY + (toY - fromY) * share, touch});
    }
    if (lift)
    {
        m_dragSteps.push_back({platform::TouchPhase::Ended, toX, toY, touch});
    }
    if (!second)
    {
        m_fingerXPt = toX;
        m_fingerYPt = toY;
        m_holding = !lift;
    }
}
