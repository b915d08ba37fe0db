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

}  // namespace
