#include "InjectedInput.h"

#include "platform/ShellEvents.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

/// Keeps the keys a run's window would have reported.
class KeyListener : public platform::IShellListener
{
public:
    void onTouch(platform::TouchPhase, float, float, long) override {}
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
};

TEST(InjectedInputTest, KeysTheDriverSendsTogetherArePressedInAFrameEach)
{
    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_NONBLOCK), 0);
    const std::string lines = "key 9\nkey 79\nkey 13\n";
    ASSERT_EQ(write(pipeFds[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));

    LaunchOptions options;
    options.Control = true;
    InjectedInput input(options, pipeFds[0]);
    KeyListener view;
    const std::vector<std::vector<std::string>> frames = {
        {"9 down", "9 up"}, {"79 down", "79 up"}, {"13 down", "13 up"}, {}};
    for (std::size_t frame = 0; frame < frames.size(); ++frame)
    {
        view.keys.clear();
        EXPECT_FALSE(input.BeforeFrame(view, static_cast<int>(frame)));
        EXPECT_EQ(view.keys, frames[frame]) << "frame " << frame;
    }
    close(pipeFds[0]);
    close(pipeFds[1]);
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

    close(pipeFds[1]);
    const FrameSeen ended = RunFrame(input, view, 3);
    EXPECT_TRUE(ended.allowed && ended.quit) << "a driver that has gone ends the run";
    close(pipeFds[0]);
}

}  // namespace
