#pragma once

#include "ControlInput.h"
#include "LaunchOptions.h"

#include "platform/ShellEvents.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

/// The input a run gets from outside its window: the command line's keys and taps at their
/// frames (--keys, --taps) and a driving program's commands on standard input (--control).
/// Keys take the path of window keys, taps and drags that of the mouse's emulated touch. In a
/// fixed-step run the driver's commands are tied to frames: the run waits before each frame
/// that no "step" has allowed, and reads commands only then, so they always meet the same frame.
class InjectedInput
{
public:
    /// The most frames a drag's finger slides: a longer drag takes longer steps.
    static constexpr int MAX_DRAG_SLIDES = 600;

    /// Reads controlFd (standard input) when options.Control asks; keeps references to the
    /// options' lists.
    explicit InjectedInput(const LaunchOptions& options, int controlFd = 0);

    /// Before frame (0 the first): true when it may run. In a run that waits for its driver,
    /// that is once a "step" allows it, the driver asks to quit or its input has ended;
    /// otherwise it writes "waiting before frame F" to stderr (once a frame) and waits for
    /// commands at most a moment of wall time, so that the caller keeps an eye on its window
    /// and signals. Always true in other runs.
    [[nodiscard]] bool FrameAllowed(int frame);

    /// The input of frame into view, before the frame is drawn. True when the driving program
    /// asks to quit or, in a run that waits for it, its input has ended.
    [[nodiscard]] bool BeforeFrame(platform::IShellListener& view, int frame);

    /// True once after a frame whose input held the driver's "shot": its picture is asked for.
    [[nodiscard]] bool TakeShot();
    /// True once after a frame whose input held the driver's "notify": the push notification
    /// of the launch payload arrives.
    [[nodiscard]] bool TakeNotification();

private:
    /// Queues the steps of the driver's drag after those queued before: the finger goes down,
    /// slides toward the drop point a few points a frame and is lifted there unless lift is
    /// false (a held drag), when it stays down until the driver's "lift".
    void QueueDrag(const ControlInput::Command& drag, bool lift);
    /// Takes the driver's commands that have arrived into m_pending, counting its steps.
    void TakeCommands();

    const std::vector<LaunchOptions::InjectedKey>& m_keys;
    const std::vector<LaunchOptions::InjectedTap>& m_taps;
    std::optional<ControlInput> m_control;
    /// The driver's steps allow the frames (--control with --fixed-step).
    bool m_stepped = false;
    /// Frames the driver's steps still allow.
    long long m_framesAllowed = 0;
    /// The frame whose wait was written, -1 before any.
    int m_waitShown = -1;
    /// Commands taken and not yet given to a frame.
    std::vector<ControlInput::Command> m_pending;
    /// The driver's taps of this frame and the one before (whose fingers are lifted now).
    std::vector<LaunchOptions::InjectedTap> m_controlTaps;
    /// A key of the driver's: pressed and released together, pressed and held, or let go.
    struct KeyStep
    {
        std::uint32_t Code;
        bool Down;
        bool Up;
    };
    /// The driver's keys not pressed yet: one a frame, so that each reaches a frame of its own.
    std::deque<KeyStep> m_controlKeys;
    /// One touch of a drag: its phase, window point and finger.
    struct DragStep
    {
        platform::TouchPhase Phase;
        float XPt;
        float YPt;
        long Touch;
    };
    /// The driver's drags not made yet, one step a frame: down, the slide, up.
    std::deque<DragStep> m_dragSteps;
    /// Where the last queued step of the first finger's drag leaves it: a lift ends it there.
    float m_fingerXPt = 0.0f;
    float m_fingerYPt = 0.0f;
    /// A hold's finger is down until a lift: a drag meanwhile is a second finger's.
    bool m_holding = false;
    /// The driver asked for the picture of the frame being drawn.
    bool m_shotAsked = false;
    bool m_notificationAsked = false;
};
