// An edit box typed into through the real window path: SDL events pushed into SDL's queue are
// polled by the shell's view, translated, and reach the GUI through the engine device; copy
// and paste go through SDL's clipboard. Skips itself without an X display (run it under
// xvfb-run).
#include "ferrix/IOSOperator.h"
#include "ferrix/PlatformEvents.h"
#include "ferrix/PlatformGLLayer.h"
#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIEditBox.h"
#include "gui/GUITestDevice.h"

#include "platform/GLView.h"
#include "platform/ShellEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

using namespace ferrix;

/// The GUI test device whose environment receives the device's input events.
struct WindowDevice : testing_support::GUITestDevice
{
    explicit WindowDevice(boost::intrusive_ptr<IOSOperator> osOperator)
        : GUITestDevice(std::move(osOperator))
    {
        m_guiEnvironment = environment;
    }
};

/// Hands keys and typed text to the device as the game's shell does.
struct DeviceForwarder : platform::IShellListener
{
    explicit DeviceForwarder(IDevice& device) : device(device) {}

    void onKey(const platform::KeyInput& key) override
    {
        (void)device.postEventFromUser(EngineKeyEvent(key), false);
    }
    void onTextInput(const char* utf8) override { (void)device.postTextFromUser(utf8); }
    void onTouch(platform::TouchPhase, float, float, long) override {}
    void onMouseButton(platform::MouseButton, bool, int, int) override {}
    void onMouseMove(int, int) override {}
    void onMouseWheel(float) override {}
    void onFocusChanged(bool) override {}
    void onQuitRequested() override {}
    void onLowMemory() override {}
    void onGamepadConnected(bool) override {}
    void onGamepadAxis(int, float) override {}
    void onGamepadButton(int, bool) override {}

    IDevice& device;
};

void pushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE)
{
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP})
    {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
}

/// A key with its text, as SDL reports typing while text input is on.
void pushTyped(SDL_Keycode key, const char* utf8)
{
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.state = SDL_PRESSED;
    down.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strncpy(text.text.text, utf8, sizeof(text.text.text) - 1);
    ASSERT_EQ(SDL_PushEvent(&text), 1) << SDL_GetError();
}

TEST(CGUIEditBoxWindowTest, TypingAndPastingThroughTheWindow)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        GTEST_SKIP() << "no X display (the window tests run under xvfb-run)";
    }
    platform::GLViewConfig config;
    config.widthPt = 240;
    config.heightPt = 160;
    config.scale = 1.0f;
    const auto view = platform::GLView::create(config);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->getClipboard(), nullptr) << "a window offers SDL's clipboard";
    const std::unique_ptr<IGLLayer> layer = createPlatformGLLayer(*view);
    view->setTextInput(true);

    const boost::intrusive_ptr<WindowDevice> device(
        new WindowDevice(createOSOperator("test", layer->getClipboard())), false);
    gui::IGUIEditBox* box = device->environment->addEditBox(L"", {10, 10, 200, 40});
    ASSERT_TRUE(device->environment->setFocus(box));
    DeviceForwarder forwarder(*device);

    // A printable key's text arrives once, through the text input, in UTF-8.
    pushTyped(SDLK_h, "h");
    pushTyped(SDLK_UNKNOWN, "\xC3\xA9\xE2\x82\xAC");
    view->pollEvents(forwarder);
    EXPECT_STREQ(box->getText(), L"h\u00E9\u20AC");

    // Mark all and copy: SDL's clipboard holds the text as UTF-8.
    pushKey(SDLK_a, KMOD_LCTRL);
    pushKey(SDLK_c, KMOD_LCTRL);
    view->pollEvents(forwarder);
    char* copied = SDL_GetClipboardText();
    ASSERT_NE(copied, nullptr);
    EXPECT_STREQ(copied, "h\xC3\xA9\xE2\x82\xAC");
    SDL_free(copied);

    // Paste it after the end, then text another program put on the clipboard.
    pushKey(SDLK_END);
    pushKey(SDLK_v, KMOD_LCTRL);
    view->pollEvents(forwarder);
    EXPECT_STREQ(box->getText(), L"h\u00E9\u20ACh\u00E9\u20AC");
    ASSERT_EQ(SDL_SetClipboardText("!"), 0);
    pushKey(SDLK_v, KMOD_RCTRL);
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_v, KMOD_RCTRL);
    view->pollEvents(forwarder);
    EXPECT_STREQ(box->getText(), L"h\u00E9\u20ACh\u00E9\u20AC!");
}

}  // namespace
