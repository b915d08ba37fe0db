#include "SdlEventTranslator.h"

#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

/// Writes each call as one line.
class RecordingListener : public platform::IShellListener
{
public:
    void onTouch(platform::TouchPhase phase, float x, float y, long id) override
    {
        static const char* const names[] = {"began", "moved", "ended", "cancelled"};
        add(std::string("touch ") + names[static_cast<int>(phase)] + " " + num(x) + " " + num(y) +
            (id == platform::MOUSE_TOUCH_ID ? " mouse" : " " + std::to_string(id)));
    }
    void onKey(const platform::KeyInput& key) override
    {
        add("key " + std::to_string(key.keyCode) + (key.pressed ? " down" : " up") + " char " +
            std::to_string(key.character));
    }
    void onMouseButton(platform::MouseButton b, bool pressed, int x, int y) override
    {
        add("button " + std::to_string(static_cast<int>(b)) + (pressed ? " down " : " up ") +
            std::to_string(x) + " " + std::to_string(y));
    }
    void onMouseMove(int x, int y) override
    {
        add("mousemove " + std::to_string(x) + " " + std::to_string(y));
    }
    void onMouseWheel(float amount) override { add("wheel " + num(amount)); }
    void onFocusChanged(bool gained) override { add(gained ? "focus gained" : "focus lost"); }
    void onQuitRequested() override { add("quit"); }
    void onLowMemory() override { add("low memory"); }
    void onGamepadConnected(bool connected) override { add(connected ? "pad on" : "pad off"); }
    void onGamepadAxis(int axis, float value) override
    {
        add("axis " + std::to_string(axis) + " " + num(value));
    }
    void onGamepadButton(int button, bool pressed) override
    {
        add("padbutton " + std::to_string(button) + (pressed ? " down" : " up"));
    }
    void onTextInput(const char* utf8) override { add(std::string("text ") + utf8); }
    void onAcceleration(float x, float y, float z) override
    {
        add("accel " + num(x) + " " + num(y) + " " + num(z));
    }
    void onDeviceOrientation(int orientation) override
    {
        add("orientation " + std::to_string(orientation));
    }

    std::vector<std::string> log;

private:
    static std::string num(float v) { return std::to_string(static_cast<int>(v * 10.0f)); }
    void add(std::string line) { log.push_back(std::move(line)); }
};

SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    event.button.which = which;
    return event;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.which = which;
    return event;
}

SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    event.key.repeat = repeat;
    return event;
}

SDL_Event Window(Uint8 what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

using Log = std::vector<std::string>;

TEST(SdlEventTranslatorTest, FingersAndTheLeftButtonBecomeTouchesInPoints)
{
    platform::SdlEventTranslator translator(480.0f, 320.0f, 2.0f);
    RecordingListener listener;
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    finger.tfinger.fingerId = 7;
    translator.translate(finger, listener);
    translator.translate(
        MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50, SDL_TOUCH_MOUSEID),
        listener);                                        // SDL's copy of the finger
    translator.translate(MouseMotion(10, 10), listener);  // no button: only the pointer moves
    translator.translate(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50), listener);
    translator.translate(MouseMotion(120, 60), listener);
    translator.translate(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 130, 60), listener);
    translator.translate(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 2), listener);
    EXPECT_EQ(listener.log,
              Log({"touch began 2400 800 7", "mousemove 10 10", "button 0 down 100 50",
                   "touch began 500 250 mouse", "mousemove 120 60", "touch moved 600 300 mouse",
                   "button 0 up 130 60", "touch ended 650 300 mouse", "button 1 down 1 2"}));
}

TEST(SdlEventTranslatorTest, KeysGetTheEngineCodes)
{
    struct Case
    {
        SDL_Keycode sym;
        std::uint32_t code;
    };
    const Case cases[] = {{SDLK_TAB, platform::KEY_TAB},
                          {SDLK_QUOTE, platform::KEY_OEM_7},
                          {SDLK_a, 'A'},
                          {SDLK_7, '7'},
                          {SDLK_RETURN, 0x0D},
                          {SDLK_ESCAPE, 0x1B},
                          {SDLK_LEFT, 0x25},
                          {SDLK_F5, 0x74},
                          {SDLK_BACKQUOTE, 0xC0},
                          {SDLK_CAPSLOCK, 0},
                          // The keypad drives the hero through the keyboard controller's codes.
                          {SDLK_KP_8, 135},
                          {SDLK_KP_2, 136},
                          {SDLK_KP_4, 137},
                          {SDLK_KP_6, 138},
                          {SDLK_KP_7, 95},
                          {SDLK_KP_9, 96},
                          {SDLK_KP_1, 97},
                          {SDLK_KP_3, 98},
                          {SDLK_KP_5, 145},
                          {SDLK_KP_0, 146}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(platform::engineKeyCode(c.sym), c.code) << c.sym;
    }

    platform::SdlEventTranslator translator(480.0f, 320.0f, 1.0f);
    RecordingListener listener;
    translator.translate(Key(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT), listener);
    translator.translate(Key(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT, 1), listener);  // auto-repeat
    translator.translate(Key(SDL_KEYUP, SDLK_TAB), listener);
    translator.translate(Key(SDL_KEYDOWN, SDLK_CAPSLOCK), listener);  // no engine code
    EXPECT_EQ(listener.log, Log({"key 65 down char 65", "key 9 up char 0"}));
}

TEST(SdlEventTranslatorTest, TypedTextIsPassedOnAsUtf8)
{
    platform::SdlEventTranslator translator(480.0f, 320.0f, 1.0f);
    RecordingListener listener;
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::snprintf(event.text.text, sizeof(event.text.text), "%s", "Zo\xC3\xAB");
    translator.translate(event, listener);
    event.text.text[0] = '\0';  // nothing typed: nothing reported
    translator.translate(event, listener);
    EXPECT_EQ(listener.log, Log({"text Zo\xC3\xAB"}));
}

TEST(SdlEventTranslatorTest, ReportsTheLifeCycleAndTheGamepad)
{
    platform::SdlEventTranslator translator(480.0f, 320.0f, 1.0f);
    RecordingListener listener;
    translator.translate(Window(SDL_WINDOWEVENT_FOCUS_LOST), listener);
    translator.translate(Window(SDL_WINDOWEVENT_FOCUS_GAINED), listener);
    translator.translate(Window(SDL_WINDOWEVENT_CLOSE), listener);
    SDL_Event event{};
    event.type = SDL_QUIT;
    translator.translate(event, listener);
    event.type = SDL_APP_LOWMEMORY;
    translator.translate(event, listener);
    event = SDL_Event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    event.caxis.value = -32768;
    translator.translate(event, listener);
    // The pad lying flat and tipped forward, as the handset would read it; a gyroscope is not a
    // tilt.
    event = SDL_Event{};
    event.type = SDL_CONTROLLERSENSORUPDATE;
    event.csensor.sensor = SDL_SENSOR_ACCEL;
    event.csensor.data[1] = SDL_STANDARD_GRAVITY;
    translator.translate(event, listener);
    event.csensor.data[1] = 0.0f;
    event.csensor.data[2] = -SDL_STANDARD_GRAVITY;
    translator.translate(event, listener);
    event.csensor.sensor = SDL_SENSOR_GYRO;
    translator.translate(event, listener);
    event = SDL_Event{};
    event.type = SDL_CONTROLLERBUTTONDOWN;
    event.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    translator.translate(event, listener);
    EXPECT_EQ(listener.log,
              Log({"focus lost", "focus gained", "quit", "quit", "low memory", "axis 1 -10",
                   "accel 0 0 -10", "accel 0 -10 0", "padbutton 0 down"}));
}

TEST(SdlEventTranslatorTest, DisplayTurnsAndOrientationKeysTurnTheDevice)
{
    platform::SdlEventTranslator translator(480.0f, 320.0f, 1.0f);
    RecordingListener listener;
    SDL_Event event{};
    event.type = SDL_DISPLAYEVENT;
    event.display.event = SDL_DISPLAYEVENT_ORIENTATION;
    for (const SDL_DisplayOrientation orientation :
         {SDL_ORIENTATION_LANDSCAPE, SDL_ORIENTATION_LANDSCAPE_FLIPPED, SDL_ORIENTATION_PORTRAIT,
          SDL_ORIENTATION_PORTRAIT_FLIPPED, SDL_ORIENTATION_UNKNOWN})
    {
        event.display.data1 = orientation;
        translator.translate(event, listener);
    }
    event.display.event = SDL_DISPLAYEVENT_CONNECTED;  // not a turn
    translator.translate(event, listener);
    // The keys turn on the press only, and the game never sees them.
    translator.translate(Key(SDL_KEYDOWN, SDLK_F10), listener);
    translator.translate(Key(SDL_KEYUP, SDLK_F10), listener);
    translator.translate(Key(SDL_KEYDOWN, SDLK_F9), listener);
    translator.translate(Key(SDL_KEYDOWN, SDLK_F9, KMOD_NONE, 1), listener);  // auto-repeat
    translator.translate(Key(SDL_KEYDOWN, SDLK_F11), listener);
    EXPECT_EQ(listener.log,
              Log({"orientation 3", "orientation 4", "orientation 1", "orientation 2",
                   "orientation 0", "orientation 4", "orientation 3", "orientation 1"}));
}

}  // namespace
