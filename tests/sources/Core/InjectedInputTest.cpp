#include "InjectedInput.h"

#include "platform/ShellEvents.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

/// Keeps the keys and touches a run's window would have reported.
class KeyListener : public platform::IShellListener
{
public:
    void onTouch(platform::TouchPhase phase, float xPt, float yPt, long id) override
    {
        static constexpr const char* PHASES[] = {"began", "moved", "ended", "cancelled"};
        char line[64];
        std::snprintf(line, sizeof line, "%s %.1f %.1f%s", PHASES[static_cast<int>(phase)], xPt,
                      yPt, id == platform::MOUSE_TOUCH_ID ? "" : " (not the mouse's touch)");
        touches.emplace_back(line);
    }
    void onKey(const platform::KeyInput& key) override
    {
        keys.push_back(std::to_string(key.keyCode) + (key.pressed ? " down" : " up"));
    }
    void onMouseButton(platform::MouseButton, bool, int, int) override {}
    void onMouseMove(int, int) override {}
    void onMouseWheel(float) override {}
    void onFocusChanged(bool) override {}
    void onQuitRequested() override {}
    void onLowMemory() override {}
    void onGamepadConnected(bool) override {}
    void onGamepadAxis(int, float) override {}
    void onGamepadButton(int, bool) override {}

    std::vector<std::string> keys;
    std::vector<std::string> touches;
};

/// A pipe holding lines, as the driver writes them, for an input that reads --control.
class DriverPipe
{
public:
    explicit DriverPipe(const std::string& lines)
    {
        EXPECT_EQ(pipe2(m_fds, O_NONBLOCK), 0);
        EXPECT_EQ(write(m_fds[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
        m_options.Control = true;
    }
    ~DriverPipe()
    {
        close(m_fds[0]);
        close(m_fds[1]);
    }
    DriverPipe(const DriverPipe&) = delete;
    DriverPipe& operator=(const DriverPipe&) = delete;

    InjectedInput MakeInput() const { return InjectedInput(m_options, m_fds[0]); }

private:
    int m_fds[2] = {-1, -1};
    LaunchOptions m_options;
};

TEST(InjectedInputTest, KeysTheDriverSendsTogetherArePressedInAFrameEach)
{
    const DriverPipe driver("key 9\nkey 79\nkey 13\n");
    InjectedInput input = driver.MakeInput();
    KeyListener view;
    const std::vector<std::vector<std::string>> frames = {
        {"9 down", "9 up"}, {"79 down", "79 up"}, {"13 down", "13 up"}, {}};
    for (std::size_t frame = 0; frame < frames.size(); ++frame)
    {
        view.keys.clear();
        EXPECT_FALSE(input.BeforeFrame(view, static_cast<int>(frame)));
        EXPECT_EQ(view.keys, frames[frame]) << "frame " << frame;
    }
}

TEST(InjectedInputTest, ADragPutsTheFingerDownSlidesItAFewPointsAFrameAndLiftsItAtTheEnd)
{
    // Two drags sent at once run one after the other; the second has no length to slide.
    const DriverPipe driver("drag 10 20 30 20\ndrag 7 7 7 7\n");
    InjectedInput input = driver.MakeInput();
    KeyListener view;
    const std::vector<std::string> frames = {
        "began 10.0 20.0", "moved 16.7 20.0", "moved 23.3 20.0",
        "moved 30.0 20.0", "ended 30.0 20.0", "began 7.0 7.0",
        "moved 7.0 7.0",   "ended 7.0 7.0",   ""};
    for (std::size_t frame = 0; frame < frames.size(); ++frame)
    {
        view.touches.clear();
        EXPECT_FALSE(input.BeforeFrame(view, static_cast<int>(frame)));
        EXPECT_EQ(view.touches, frames[frame].empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{frames[frame]})
            << "frame " << frame;
    }
}

TEST(InjectedInputTest, AHeldDragAndAHeldKeyStayDownUntilTheDriverLetsThemGo)
{
    // The finger and the key stay down over the frames between; the lift ends the touch where
    // the held drag left it, the release lets the key up in a frame of its own.
    const DriverPipe driver("hold 10 20 18 20\npress 78\nlift\nrelease 78\n");
    InjectedInput input = driver.MakeInput();
    KeyListener view;
    const std::vector<std::pair<std::string, std::string>> frames = {{"began 10.0 20.0", "78 down"},
                                                                     {"moved 18.0 20.0", "78 up"},
                                                                     {"ended 18.0 20.0", ""},
                                                                     {"", ""}};
    for (std::size_t frame = 0; frame < frames.size(); ++frame)
    {
        view.touches.clear();
        view.keys.clear();
        EXPECT_FALSE(input.BeforeFrame(view, static_cast<int>(frame)));
        const auto& [touch, key] = frames[frame];
        EXPECT_EQ(view.touches,
                  touch.empty() ? std::vector<std::string>{} : std::vector<std::string>{touch})
            << "frame " << frame;
        EXPECT_EQ(view.keys,
                  key.empty() ? std::vector<std::string>{} : std::vector<std::string>{key})
            << "frame " << frame;
    }
}

TEST(InjectedInputTest, ADragAcrossAnyDistanceEndsWithinItsMostSlides)
{
    const DriverPipe driver("drag 0 0 2000000000 0\n");
    InjectedInput input = driver.MakeInput();
    KeyListener view;
    // Down, the slides, up: the finger is lifted at the far point in the frame after the last.
    for (int frame = 0; frame <= InjectedInput::MAX_DRAG_SLIDES + 1; ++frame)
    {
        EXPECT_FALSE(input.BeforeFrame(view, frame));
    }
    ASSERT_FALSE(view.touches.empty());
    EXPECT_EQ(view.touches.back(), "ended 2000000000.0 0.0");
}

/// One frame of a run as the game's loop runs it: the frame is drawn only when allowed.
struct FrameSeen
{
    bool allowed = false;
    std::vector<std::string> keys;
    bool quit = false;
};

FrameSeen RunFrame(InjectedInput& input, KeyListener& view, int frame)
{
    FrameSeen seen;
    view.keys.clear();
    seen.allowed = input.FrameAllowed(frame);
    if (seen.allowed)
    {
        seen.quit = input.BeforeFrame(view, frame);
        seen.keys = view.keys;
    }
    return seen;
}

TEST(InjectedInputTest, AFixedStepRunWaitsForTheDriversStepsAndKeepsItsKeysForThatFrame)
{
    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_NONBLOCK), 0);
    const auto send = [&pipeFds](const std::string& lines)
    { return write(pipeFds[1], lines.data(), lines.size()) == static_cast<ssize_t>(lines.size()); };

    LaunchOptions options;
    options.Control = true;
    options.FixedStepMs = 33;
    InjectedInput input(options, pipeFds[0]);
    KeyListener view;
    EXPECT_FALSE(RunFrame(input, view, 0).allowed) << "nothing allowed the first frame yet";
    ASSERT_TRUE(send("key 49\n"));
    EXPECT_FALSE(RunFrame(input, view, 0).allowed) << "a key alone lets no frame run";
    ASSERT_TRUE(send("step 2\n"));
    const FrameSeen first = RunFrame(input, view, 0);
    EXPECT_TRUE(first.allowed);
    EXPECT_EQ(first.keys, (std::vector<std::string>{"49 down", "49 up"}))
        << "the key sent while the run waited meets the frame it waited before";
    // A key that arrives while allowed frames run waits for the next wait, whatever the pace.
    ASSERT_TRUE(send("key 78\n"));
    const FrameSeen second = RunFrame(input, view, 1);
    EXPECT_TRUE(second.allowed);
    EXPECT_TRUE(second.keys.empty());
    EXPECT_FALSE(RunFrame(input, view, 2).allowed) << "two steps, two frames";
    ASSERT_TRUE(send("step 1\n"));
    const FrameSeen third = RunFrame(input, view, 2);
    EXPECT_TRUE(third.allowed);
    EXPECT_EQ(third.keys, (std::vector<std::string>{"78 down", "78 up"}));
    EXPECT_FALSE(third.quit);

    // A shot asks for the picture of the frame it meets, once.
    ASSERT_TRUE(send("shot\nstep 2\n"));
    EXPECT_FALSE(input.TakeShot()) << "no shot before its frame";
    EXPECT_TRUE(RunFrame(input, view, 3).allowed);
    EXPECT_TRUE(input.TakeShot());
    EXPECT_TRUE(RunFrame(input, view, 4).allowed);
    EXPECT_FALSE(input.TakeShot()) << "the next frame's picture is not asked for";

    close(pipeFds[1]);
    const FrameSeen ended = RunFrame(input, view, 5);
    EXPECT_TRUE(ended.allowed && ended.quit) << "a driver that has gone ends the run";
    close(pipeFds[0]);
}

}  // namespace
