// The local player's controllers fed by the game's window: SDL game-controller and key events
// pushed into SDL's queue go through the platform's event loop, the view, the input manager's
// gamepad and the application's event manager. The hero of the crypt has its mixed controller; a
// second mixed controller over a recording controllable counts the commands.
#include "Core/EventManager/EventManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Controllers/v2EmuController.h"
#include "Game/Controllers/v2GamepadController.h"
#include "Game/Controllers/v2HudController.h"
#include "Game/Controllers/v2MixedController.h"
#include "Game/Objects/Characters/Character.h"
#include "support/LevelGame.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

class Recorder : public v2Controllable
{
public:
    using v2Controllable::Ctrl_HeadTowards;
    void Ctrl_HeadTowards(const Point3D<float>& d) override { headings.push_back(d); }
    std::vector<Point3D<float>> headings;
};

class v2MixedController_windowTest : public LevelGame
{
protected:
    v2MixedController_windowTest() : LevelGame(false) {}

    void SetUp() override
    {
        ASSERT_NE(m_glView, nullptr) << "no window (run under xvfb-run)";
        ASSERT_TRUE(StartToFirstMenu());
        ASSERT_TRUE(StartLevel("dungeon_crypt.mlx"));
        ASSERT_FALSE(v2Controller::s_blocked) << "the crypt opens without a cut scene";
        // The frame after loading: the loading screen's last frame went back to the game view.
        Frame();
        m_hero = LocalPlayerCharacter(App().m_playerManager, true);
        ASSERT_NE(m_hero, nullptr);
        m_mixed = std::make_unique<v2MixedController>(&m_recorder);
        m_mixed->SetCharacter(m_hero, false);
        m_mixed->AddController(std::make_unique<v2GamepadController>(m_mixed.get(), 0));
        m_mixed->AddController(std::make_unique<v2EmuController>(m_mixed.get()));
        m_mixed->AddController(std::make_unique<v2HudController>(m_mixed.get()));
    }
    void TearDown() override { m_mixed.reset(); }

    /// Queues one SDL event, lets the view take it and runs a frame of the game and of the
    /// recording controllers.
    void Push(SDL_Event& event)
    {
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        m_glView->pollEvents(*m_view);
        Frame();
        m_mixed->Update();
    }
    void Stick(Sint16 x)
    {
        SDL_Event event{};
        event.type = SDL_CONTROLLERAXISMOTION;
        event.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
        event.caxis.value = x;
        Push(event);
    }
    void Key(Uint32 type, SDL_Keycode key)
    {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        Push(event);
    }
    static float Length(const Point3D<float>& d) { return std::sqrt(d.x * d.x + d.y * d.y); }

    Character* m_hero = nullptr;
    Recorder m_recorder;
    std::unique_ptr<v2MixedController> m_mixed;
};

TEST_F(v2MixedController_windowTest, TheStickAndTheKeypadOfTheWindowSteerTheHero)
{
    EXPECT_NE(dynamic_cast<v2MixedController*>(m_hero->GetController()), nullptr)
        << "the level gave its local hero the mixed controller";

    // A stick pushed three tenths to the right steers at a fifteenth of full speed, every frame;
    // let go, it stops once.
    Stick(9830);
    Frame();
    m_mixed->Update();
    ASSERT_EQ(m_recorder.headings.size(), 2u);
    EXPECT_NEAR(Length(m_recorder.headings[0]), 0.05f / 0.75f, 1e-3f);
    Stick(0);
    Frame();
    m_mixed->Update();
    ASSERT_EQ(m_recorder.headings.size(), 3u);
    EXPECT_EQ(Length(m_recorder.headings[2]), 0.0f);

    // Keypad 8 and 6 are the keys 135 and 138, up and right on the screen: the level's camera
    // looks up the world's y, so 8 heads up the world's y and both together to the upper right.
    m_recorder.headings.clear();
    Key(SDL_KEYDOWN, SDLK_KP_8);
    Key(SDL_KEYDOWN, SDLK_KP_6);
    ASSERT_EQ(m_recorder.headings.size(), 2u);
    EXPECT_NEAR(m_recorder.headings[0].x, 0.0f, 1e-3f);
    EXPECT_NEAR(m_recorder.headings[0].y, 200.0f, 1e-3f);
    EXPECT_NEAR(m_recorder.headings[1].x, 200.0f, 1e-3f);
    EXPECT_NEAR(m_recorder.headings[1].y, 200.0f, 1e-3f);
    Key(SDL_KEYUP, SDLK_KP_8);
    Key(SDL_KEYUP, SDLK_KP_6);
    EXPECT_EQ(Length(m_recorder.headings.back()), 0.0f);
}

}  // namespace
