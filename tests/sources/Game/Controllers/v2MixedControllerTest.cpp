// The local player's controllers without a window: the gamepad read from the input manager's
// gamepad frame by frame, the keyboard and mouse through the application's event manager, and the
// mixed controller that passes every sub-controller's command through one gate. A recording
// controllable stands where the character would be.
#include "Game/Controllers/v2MixedController.h"

#include "Core/Application/Application.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/InputEvents.h"
#include "Core/InputManager/InputManager.h"
#include "Game/Controllers/v2Controllable.h"
#include "Game/Controllers/v2EmuController.h"
#include "Game/Controllers/v2GamepadController.h"
#include "Game/Controllers/v2HudController.h"
#include "Utils/Singleton.h"
#include "support/ZoneWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

/// Records the commands that reach it, with their arguments.
class Recorder : public v2Controllable
{
public:
    using v2Controllable::Ctrl_HeadTowards;
    using v2Controllable::Ctrl_LookAt;
    using v2Controllable::Ctrl_MoveTo;
    void Ctrl_HeadTowards(const Point3D<float>& d) override
    {
        char text[64];
        // + 0 turns a negative zero into a zero.
        std::snprintf(text, sizeof(text), "head %.4f %.4f", d.x + 0.0f, d.y + 0.0f);
        calls.emplace_back(text);
    }
    void Ctrl_MoveTo(const Point3D<float>&) override { calls.emplace_back("move"); }
    void Ctrl_WarpTo(const Point3D<float>&) override { calls.emplace_back("warp"); }
    void Ctrl_LookAt(const Point3D<float>&) override { calls.emplace_back("look"); }
    void Ctrl_Attack(GameObject*) override { calls.emplace_back("attack"); }
    void Ctrl_UsePotion() override { calls.emplace_back("potion"); }
    void Ctrl_UseOOI(GameObject*) override { calls.emplace_back("use"); }
    void Ctrl_BeginCast(bool replayed) override
    {
        calls.emplace_back(replayed ? "cast replayed" : "cast");
    }
    void Ctrl_EndCast(bool replayed) override
    {
        calls.emplace_back(replayed ? "endcast replayed" : "endcast");
    }
    void Ctrl_OpenIGM() override { calls.emplace_back("menu"); }
    void Ctrl_Kill(GameObject*, bool) override { calls.emplace_back("kill"); }
    void Ctrl_Zoom(float) override { calls.emplace_back("zoom"); }
    std::vector<std::string> calls;
};

/// Records the gamepad events raised.
class PadLog : public IEventReceiver
{
public:
    bool onEvent(const IEvent* event, const EventManager*) override
    {
        if (event->getEventID() == EV_GAMEPAD)
        {
            const auto* pad = static_cast<const EvGamepad*>(event);
            events.push_back("button " + std::to_string(pad->m_button) + " " +
                             std::to_string(pad->m_value0));
        }
        return false;
    }
    std::vector<std::string> events;
};

class v2MixedControllerTest : public ZoneWorld
{
protected:
    v2MixedControllerTest()
    {
        Application& app = Singleton<Application>::s_inst;
        m_savedEvents = app.m_eventManager;
        app.m_eventManager = &m_events;
        ResetPad();
        m_mixed = std::make_unique<v2MixedController>(&m_driven);
        m_mixed->AddController(std::make_unique<v2GamepadController>(m_mixed.get(), 0));
        m_mixed->AddController(std::make_unique<v2EmuController>(m_mixed.get()));
        m_mixed->AddController(std::make_unique<v2HudController>(m_mixed.get()));
        (void)m_events.Attach(EV_GAMEPAD, &m_padLog, 0);
    }
    ~v2MixedControllerTest() override
    {
        m_mixed.reset();
        (void)m_events.Detach(EV_GAMEPAD, &m_padLog);
        Singleton<Application>::s_inst.m_eventManager = m_savedEvents;
        ResetPad();
        v2Controller::s_blocked = false;
    }
    static Gamepad& Pad() { return *InputManager::GetInstance()->GetGamepad(0); }
    static void ResetPad()
    {
        Pad() = Gamepad();
        for (int axis = 0; axis < 4; ++axis)
        {
            Control& control = Pad().m_controls[Gamepad::FIRST_STICK_AXIS + axis];
            control.min = -1.0f;
            control.max = 1.0f;
        }
        InputManager::GetInstance()->UpdateFrame(0.0f);
        InputManager::GetInstance()->UpdateFrame(0.0f);
    }
    /// One frame: the devices' snapshot, then the controllers.
    void Frame()
    {
        InputManager::GetInstance()->UpdateFrame(0.0f);
        m_mixed->Update();
    }
    void Stick(float x, float y)
    {
        Pad().m_controls[Gamepad::FIRST_STICK_AXIS].value = x;
        Pad().m_controls[Gamepad::FIRST_STICK_AXIS + 1].value = y;
    }
    void Button(int control, bool down) { Pad().m_controls[control].value = down ? 1.0f : 0.0f; }
    void Key(std::uint32_t code, bool pressed)
    {
        m_events.Raise(EvKeyboard(0, code, pressed, false, false));
    }

    EventManager m_events;
    PadLog m_padLog;
    Recorder m_driven;
    std::unique_ptr<v2MixedController> m_mixed;

private:
    EventManager* m_savedEvents = nullptr;
};

TEST(v2GamepadControllerTest, TheStickHasADeadZoneAndReachesUnitLengthAtFullDeflection)
{
    struct Case
    {
        float x;
        float y;
        float length;
    };
    for (const Case& c :
         {Case{0.2f, 0.0f, 0.0f}, Case{0.3f, 0.0f, 0.05f / 0.75f}, Case{0.0f, -0.3f, 0.05f / 0.75f},
          Case{0.6f, 0.8f, 1.0f}, Case{1.0f, 1.0f, 1.0f}, Case{0.25f, 0.0f, 0.0f}})
    {
        const Point3D<float> d = v2GamepadController::StickDirection(c.x, c.y);
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y), c.length, 1e-4f) << c.x << "," << c.y;
        if (c.length > 0.0f)
        {
            EXPECT_GT(d.x * c.x - d.y * c.y, 0.0f) << "x as is, y turned upward";
        }
    }
}

TEST_F(v2MixedControllerTest, TheStickSteersEveryFrameAndStopsOnceWhenReleased)
{
    Stick(0.3f, 0.0f);
    Frame();
    Frame();
    Stick(0.0f, -1.0f);
    Frame();
    Stick(0.1f, 0.0f);
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(m_driven.calls,
              (std::vector<std::string>{"head 0.0667 0.0000", "head 0.0667 0.0000",
                                        "head 0.0000 1.0000", "head 0.0000 0.0000"}));
}

TEST_F(v2MixedControllerTest, ButtonsAttackWhileHeldAndActOnTheirEdges)
{
    Button(0, true);
    Button(12, true);
    Button(11, true);
    Button(8, true);
    Frame();
    Frame();
    Button(0, false);
    Button(8, false);
    Button(14, true);
    Frame();
    Button(14, false);
    Frame();
    EXPECT_EQ(m_driven.calls,
              (std::vector<std::string>{"attack", "cast", "potion", "attack", "endcast", "menu"}))
        << "one potion for two potion buttons; the menu opens on release";
    EXPECT_EQ(m_padLog.events,
              (std::vector<std::string>{"button 0 1", "button 8 1", "button 11 1", "button 12 1",
                                        "button 0 0", "button 8 0", "button 14 1", "button 14 0"}));
}

TEST_F(v2MixedControllerTest, DirectionKeysCombineTheirBitsAndEveryChangeSteers)
{
    struct Step
    {
        std::uint32_t key;
        bool pressed;
        const char* heading;
    };
    for (const Step& s :
         {Step{135, true, "head 0.0000 200.0000"}, Step{138, true, "head 200.0000 200.0000"},
          Step{135, false, "head 200.0000 0.0000"}, Step{138, false, "head 0.0000 0.0000"},
          Step{137, true, "head -200.0000 0.0000"}, Step{136, true, "head -200.0000 -200.0000"},
          Step{136, false, "head -200.0000 0.0000"}})
    {
        m_driven.calls.clear();
        Key(s.key, s.pressed);
        EXPECT_EQ(m_driven.calls, std::vector<std::string>{s.heading}) << s.key << s.pressed;
    }
}

TEST_F(v2MixedControllerTest, ActionKeysActOnPressAndTheCastKeyOnBoth)
{
    for (const std::uint32_t key : {49u, 52u, 77u, 78u, 98u, 53u})
    {
        Key(key, true);
        Key(key, false);
    }
    EXPECT_EQ(m_driven.calls,
              (std::vector<std::string>{"potion", "potion", "use", "attack", "cast", "endcast"}));
}

TEST_F(v2MixedControllerTest, TheMixedGateBlocksEverySourceButDeathsAndNeverPassesAReplay)
{
    m_mixed->Ctrl_BeginCast(true);
    m_mixed->Ctrl_EndCast(true);
    m_mixed->SetBlocked(true);
    Key(78, true);
    Button(0, true);
    Frame();
    m_mixed->Ctrl_Kill(nullptr, false);
    Button(14, true);
    Frame();
    Button(14, false);
    Frame();
    EXPECT_EQ(m_driven.calls, (std::vector<std::string>{"cast", "endcast", "kill", "menu"}));
}

}  // namespace
