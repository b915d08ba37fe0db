#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The commands a driving program writes to the game's standard input with --control, one a
/// line: "tap X Y" (a window point), "drag X Y TOX TOY" (a finger put down on the first window
/// point, slid to the second and lifted there), "hold X Y TOX TOY" (the same, the finger kept
/// down at the second point), "lift" (a held finger lifted where it is), "key CODE" (an engine
/// key code, decimal or 0x.., pressed and released), "press CODE" and "release CODE" (a key
/// held down and let go), "text STRING" (typed text: everything after the one space, whole UTF-8
/// without control characters), "step N" (lets N more frames run, 1 or more, in a run that waits
/// for it), "shot" (the picture of the frame it meets is written to the --screenshot file),
/// "notify" (the push notification of the --launch-payload file arrives while the game runs),
/// "quit".
/// A driver waits for what the game shows (its "state:" lines) before each step, so its runs
/// do not hang on how fast the machine is.
class ControlInput
{
public:
    struct Command
    {
        enum class Kind
        {
            Tap,
            Drag,
            Hold,
            Lift,
            Key,
            Press,
            Release,
            Text,
            Step,
            Shot,
            Notify,
            Music,
            Quit
        };
        Kind What = Kind::Quit;
        int XPt = 0;
        int YPt = 0;
        /// Where a Drag command lifts its finger (a Hold command keeps it down).
        int ToXPt = 0;
        int ToYPt = 0;
        std::uint32_t KeyCode = 0;
        /// The typed text of a Text command, the button of a Music command; never empty there.
        std::string Text;
        /// The frames a Step command lets run; 1 or more there.
        int Frames = 0;
    };

    /// The longest line read; a longer one is dropped whole.
    static constexpr std::size_t MAX_LINE_BYTES = 64;

    /// Reads fd, which it makes non-blocking; it does not own it.
    explicit ControlInput(int fd);

    /// The whole lines that arrived since the last call, without waiting; a malformed or
    /// overlong line is left out and logged once.
    [[nodiscard]] std::vector<Command> Take();

    /// Waits until input arrives or the input ends, at most timeoutMs of wall time (a signal
    /// cuts it short). At once when the input has ended.
    void Wait(int timeoutMs) const;

    /// The input has ended (or cannot be read): no command will come any more.
    [[nodiscard]] bool IsClosed() const { return m_closed; }

    /// One line without its newline; false when it is no command.
    [[nodiscard]] static bool ParseLine(std::string_view line, Command& command);

private:
    void TakeLine(std::string_view line, std::vector<Command>& commands);

    int m_fd;
    /// The start of a line whose end has not arrived yet.
    std::string m_partial;
    /// The line being read is too long: everything up to its end is dropped.
    bool m_dropping = false;
    bool m_closed = false;
};
