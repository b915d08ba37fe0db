// A test menu movie in the running game's window: SDL finger and mouse events pushed into SDL's
// queue go through the platform's event loop, the view and the touch screen, reach the menu's
// Folio as cursor samples, press and release its play button, and the fscommand of the button's
// click reaches the game's menu state.
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/IEventReceiver.h"
#include "Core/IO/IOEvents.h"
#include "Game/Menus/MenuFileSystem.h"
#include "GameTestPaths.h"
#include "support/LevelGame.h"

#include "ferrix/IDevice.h"
#include "folio/Folio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

/// Stands in for the menu layer's touch handling: each touch event of the shell becomes a cursor
/// sample of controller 0. The shell gives positions in the handset's portrait order, so the
/// landscape screen's x is the touch's y and its y the touch's x.
class TouchFeed : public IEventReceiver
{
public:
    explicit TouchFeed(Vellum& movie) : m_movie(movie) {}

    bool onEvent(const IEvent* event, const EventManager*) override
    {
        Vellum::Cursor cursor;
        if (event->getEventID() == EV_TOUCH_SCREEN_PRESS)
        {
            const auto* press = static_cast<const EvTouchScreenPress*>(event);
            cursor.x = press->m_position.y;
            cursor.y = press->m_position.x;
            cursor.state = press->m_pressed ? 1 : 0;
        }
        else if (event->getEventID() == EV_TOUCH_SCREEN_MOVE)
        {
            const auto* move = static_cast<const EvTouchScreenMove*>(event);
            cursor.x = move->m_position.y;
            cursor.y = move->m_position.x;
            cursor.state = 1;
        }
        else
        {
            return false;
        }
        samples.push_back(std::to_string(static_cast<int>(cursor.x)) + "," +
                          std::to_string(static_cast<int>(cursor.y)) + ":" +
                          std::to_string(cursor.state));
        m_movie.UpdateCursor(cursor, 0);
        return false;
    }

    /// The cursor samples fed, as "x,y:state" in screen pixels.
    std::vector<std::string> samples;

private:
    Vellum& m_movie;
};

/// The game's menu of the test movie: what its fscommands bring.
class PlayMenu : public Folio::State
{
public:
    PlayMenu() : Folio::State("menu_main") {}
    void OnFSCommand(const char* command, const char* args) override
    {
        commands.push_back(std::string(command) + ":" + args);
    }
    std::vector<std::string> commands;
};

class FolioTouchWindowTest : public LevelGame
{
protected:
    FolioTouchWindowTest() : LevelGame(false) {}

    void SetUp() override
    {
        ASSERT_NE(m_glView, nullptr) << "no window (run under xvfb-run)";
        ASSERT_TRUE(StartToFirstMenu());
        ASSERT_TRUE(MenuFileSystem::SetRoot(FOLIO_MENU_MOVIE_DIR));
        Vellum::InitializationParameters params;
        params.driver = App().m_device->getVideoDriver();
        ASSERT_NE(Vellum::Initialize(params), nullptr);
        ASSERT_TRUE(m_menus.Load("folio_menu_movie.swf", nullptr));
        m_menus.SetViewport(0, 0, 960, 640);
        m_menus.SetInputBehavior(0x84);
        ASSERT_TRUE(m_menus.RegisterState(&m_playMenu, nullptr));
        RunFrames(1);
        ASSERT_TRUE(m_menus.PushMenu("menu_main"));
        ASSERT_TRUE(App().m_eventManager->Attach(EV_TOUCH_SCREEN_PRESS, &m_feed, 100));
        ASSERT_TRUE(App().m_eventManager->Attach(EV_TOUCH_SCREEN_MOVE, &m_feed, 100));
    }
    void TearDown() override
    {
        (void)App().m_eventManager->Detach(EV_TOUCH_SCREEN_PRESS, &m_feed);
        (void)App().m_eventManager->Detach(EV_TOUCH_SCREEN_MOVE, &m_feed);
        m_menus.Unload();
        Vellum::Finalize();
    }

    /// Frames of the game, each advancing the menu movie by a frame's time.
    void RunFrames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
        {
            Frame();
            m_menus.Update(static_cast<int>(FRAME_MS) + 1, false);
        }
    }
    /// Queues one SDL event and lets the view take it.
    void Push(SDL_Event& event)
    {
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        m_glView->pollEvents(*m_view);
        RunFrames(1);
    }
    /// A finger at (x, y), parts of the window.
    void Finger(Uint32 type, float x, float y)
    {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = 7;
        event.tfinger.x = x;
        event.tfinger.y = y;
        event.tfinger.pressure = 1.0f;
        Push(event);
    }
    /// The left mouse button at window pixel (x, y).
    void Mouse(Uint32 type, int x, int y)
    {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        event.button.windowID = SDL_GetWindowID(SDL_GetMouseFocus());
        Push(event);
    }

    Folio m_menus;
    PlayMenu m_playMenu;
    TouchFeed m_feed{m_menus};
};

TEST_F(FolioTouchWindowTest, FingerAndMouseClicksReachTheMenuStateThroughTheShell)
{
    // The play button covers movie pixels (40..140, 40..80) of the 480 x 320 movie, drawn over
    // the whole 960 x 640 window. A finger taps it; its click arrives once the button's
    // "released" animation has stopped, and the click handler's fscommand reaches the state.
    Finger(SDL_FINGERDOWN, 90.0f / 480.0f, 60.0f / 320.0f);
    EXPECT_EQ(m_menus.GetController(0).pressed.get(), m_menus.Find("menu_main.btn_play"));
    Finger(SDL_FINGERUP, 90.0f / 480.0f, 60.0f / 320.0f);
    EXPECT_TRUE(m_playMenu.commands.empty()) << "the click waits for the animation";
    RunFrames(4);
    EXPECT_EQ(m_feed.samples, (std::vector<std::string>{"180,120:1", "180,120:0"}));
    EXPECT_EQ(m_playMenu.commands, (std::vector<std::string>{"play:btn_play"}));

    // The left mouse button is the mouse's touch.
    m_feed.samples.clear();
    Mouse(SDL_MOUSEBUTTONDOWN, 240, 130);
    Mouse(SDL_MOUSEBUTTONUP, 240, 130);
    RunFrames(4);
    EXPECT_EQ(m_feed.samples, (std::vector<std::string>{"240,130:1", "240,130:0"}));
    EXPECT_EQ(m_playMenu.commands, (std::vector<std::string>{"play:btn_play", "play:btn_play"}));

    // A tap beside the buttons clicks nothing.
    Finger(SDL_FINGERDOWN, 0.9f, 0.5f);
    Finger(SDL_FINGERUP, 0.9f, 0.5f);
    RunFrames(4);
    EXPECT_EQ(m_playMenu.commands.size(), 2u);
}

}  // namespace
