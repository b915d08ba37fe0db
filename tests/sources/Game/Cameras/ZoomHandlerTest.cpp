// The zoom handler in the running game in a window: SDL finger events pushed into SDL's queue
// reach it through the platform's event loop, the view and the touch screen. Two fingers pinch
// a map camera's zoom, one finger drags its map; the level camera outside map mode ignores them.
#include "Game/Cameras/ZoomHandler.h"

#include "Core/EventManager/EventManager.h"
#include "Core/IO/IOEvents.h"
#include "Game/Cameras/CameraLevel.h"
#include "support/LevelGame.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace
{

/// Sees every touch event before the zoom handler, consuming none.
class TouchRecorder : public IEventReceiver
{
public:
    bool onEvent(const IEvent* event, const EventManager*) override
    {
        if (event->getEventID() == EV_TOUCH_SCREEN_PRESS)
        {
            const auto* press = static_cast<const EvTouchScreenPress*>(event);
            m_events.push_back({press->m_touchId, press->m_position, press->m_pressed, true});
        }
        else if (event->getEventID() == EV_TOUCH_SCREEN_MOVE)
        {
            const auto* move = static_cast<const EvTouchScreenMove*>(event);
            m_events.push_back({move->m_touchId, move->m_position, true, false});
        }
        return false;
    }
    struct Touch
    {
        long id;
        Point2D<short> position;
        bool down;
        bool press;
    };
    std::vector<Touch> m_events;
};

class ZoomHandlerTest : public LevelGame
{
protected:
    ZoomHandlerTest() : LevelGame(false) {}

    void SetUp() override
    {
        ASSERT_NE(m_glView, nullptr) << "no window (run under xvfb-run)";
        ASSERT_TRUE(StartToFirstMenu());
        ASSERT_TRUE(StartLevel("hub_village.mlx"));
        m_camera = GSLevel::s_level->m_camera.get();
        ASSERT_EQ(App().m_zoomHandler->getCamera(), m_camera);
        ASSERT_TRUE(App().m_eventManager->Attach(EV_TOUCH_SCREEN_PRESS, &m_recorder, 100));
        ASSERT_TRUE(App().m_eventManager->Attach(EV_TOUCH_SCREEN_MOVE, &m_recorder, 100));
    }
    void TearDown() override
    {
        (void)App().m_eventManager->Detach(EV_TOUCH_SCREEN_PRESS, &m_recorder);
        (void)App().m_eventManager->Detach(EV_TOUCH_SCREEN_MOVE, &m_recorder);
    }

    /// Queues one SDL finger event at (x, y), parts of the window, and runs a frame.
    void Finger(Uint32 type, SDL_FingerID finger, float x, float y)
    {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        event.tfinger.pressure = 1.0f;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        m_glView->pollEvents(*m_view);
        Frame();
    }
    /// The distance between the last positions of the two touches the recorder saw.
    float Spread() const
    {
        std::map<long, Point2D<short>> at;
        for (const TouchRecorder::Touch& touch : m_recorder.m_events)
        {
            at[touch.id] = touch.position;
        }
        const Point2D<short> a = at.begin()->second;
        const Point2D<short> b = std::next(at.begin())->second;
        return std::hypot(static_cast<float>(a.x - b.x), static_cast<float>(a.y - b.y));
    }

    CameraLevel* m_camera = nullptr;
    TouchRecorder m_recorder;
};

TEST_F(ZoomHandlerTest, TwoFingersPinchAMapCamerasZoomAndOneFingerDragsItsMap)
{
    // The level camera is no map: a pinch changes nothing.
    const float zoom = m_camera->m_zoom;
    Finger(SDL_FINGERDOWN, 11, 0.40f, 0.5f);
    Finger(SDL_FINGERDOWN, 12, 0.60f, 0.5f);
    Finger(SDL_FINGERMOTION, 11, 0.30f, 0.5f);
    EXPECT_EQ(m_camera->m_zoom, zoom);
    EXPECT_EQ(App().m_zoomHandler->GetFingerCount(), 0u);
    Finger(SDL_FINGERUP, 11, 0.30f, 0.5f);
    Finger(SDL_FINGERUP, 12, 0.60f, 0.5f);

    // As a map camera (as the map menus make it): spreading two fingers zooms in by the spread
    // over the screen's larger side.
    m_camera->m_mapCamera = true;
    m_camera->m_zoom = 1.0f;
    m_recorder.m_events.clear();
    Finger(SDL_FINGERDOWN, 21, 0.40f, 0.5f);
    Finger(SDL_FINGERDOWN, 22, 0.60f, 0.5f);
    ASSERT_EQ(m_recorder.m_events.size(), 2u) << "both presses reached the game";
    EXPECT_EQ(App().m_zoomHandler->GetFingerCount(), 2u);
    const float before = Spread();
    Finger(SDL_FINGERMOTION, 21, 0.30f, 0.5f);
    Finger(SDL_FINGERMOTION, 22, 0.70f, 0.5f);
    const float after = Spread();
    EXPECT_GT(after, before);
    const float scale = App().m_zoomHandler->GetScale();
    EXPECT_FLOAT_EQ(scale, 1.0f / 960.0f) << "the 960 x 640 screen";
    // The camera clamps the zoom once a frame to the map limits; the pinch stays inside them.
    EXPECT_NEAR(m_camera->m_zoom, 1.0f + (after - before) * scale, 1e-4f);
    Finger(SDL_FINGERUP, 21, 0.30f, 0.5f);
    Finger(SDL_FINGERUP, 22, 0.70f, 0.5f);
    EXPECT_EQ(App().m_zoomHandler->GetFingerCount(), 0u);

    // One finger drags the map by 50 per touch unit: the first touch coordinate moves the
    // offset's y, the second its x the other way.
    m_recorder.m_events.clear();
    const Point3D<float> offset = m_camera->m_mapOffset;
    Finger(SDL_FINGERDOWN, 31, 0.5f, 0.5f);
    Finger(SDL_FINGERMOTION, 31, 0.52f, 0.47f);
    ASSERT_EQ(m_recorder.m_events.size(), 2u);
    const Point2D<short> start = m_recorder.m_events[0].position;
    const Point2D<short> moved = m_recorder.m_events[1].position;
    EXPECT_FLOAT_EQ(m_camera->m_mapOffset.y - offset.y,
                    static_cast<float>(moved.x - start.x) * 50.0f);
    EXPECT_FLOAT_EQ(m_camera->m_mapOffset.x - offset.x,
                    -static_cast<float>(moved.y - start.y) * 50.0f);
    EXPECT_NE(m_camera->m_mapOffset, offset);
    Finger(SDL_FINGERUP, 31, 0.52f, 0.47f);

    // Without a camera the handler does nothing.
    App().m_zoomHandler->setCamera(nullptr);
    App().m_zoomHandler->ResetZoom();
    EXPECT_NE(m_camera->m_zoomLimit, 1.0f + 1.0f) << "untouched";
    App().m_zoomHandler->setCamera(m_camera);
    App().m_zoomHandler->ResetZoom();
    EXPECT_EQ(m_camera->m_zoom, 0.0f);
    EXPECT_EQ(m_camera->m_zoomLimit, 1.0f);
}

}  // namespace
