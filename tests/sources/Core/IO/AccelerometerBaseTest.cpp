#include "Core/IO/AccelerometerBase.h"

#include "Core/Application/Application.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/IEventReceiver.h"
#include "Core/IO/AccelerometerIPhone.h"
#include "Core/IO/IOEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class TiltRecorder : public IEventReceiver
{
public:
    bool onEvent(const IEvent* event, const EventManager*) override
    {
        const auto* tilt = static_cast<const EvAcceleration*>(event);
        readings.push_back({tilt->m_x, tilt->m_y, tilt->m_z});
        return false;
    }

    std::vector<std::vector<float>> readings;
};

TEST(AccelerometerBaseTest, RaisesEveryReadingSignInvertedAndKeepsThePreviousFrame)
{
    EventManager events;
    TiltRecorder recorder;
    (void)events.Attach(EV_ACCELERATION, &recorder, 0);
    EventManager* saved = Singleton<Application>::s_inst.m_eventManager;
    Singleton<Application>::s_inst.m_eventManager = &events;

    AccelerometerIPhone accelerometer;
    accelerometer.moved(0.1f, -0.2f, -0.98f);
    accelerometer.moved(0.3f, 0.0f, 1.0f);
    accelerometer.update(33.0);
    Singleton<Application>::s_inst.m_eventManager = saved;

    ASSERT_EQ(recorder.readings.size(), 2u);
    EXPECT_EQ(recorder.readings[0], (std::vector<float>{-0.1f, 0.2f, 0.98f}));
    EXPECT_FLOAT_EQ(accelerometer.m_prevX, -0.3f);
    EXPECT_FLOAT_EQ(accelerometer.m_prevZ, -1.0f);
}

}  // namespace
