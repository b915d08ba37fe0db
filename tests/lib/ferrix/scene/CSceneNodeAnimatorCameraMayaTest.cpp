#include "scene/CSceneNodeAnimatorCameraMaya.h"

#include "ferrix/gui/ICursorControl.h"
#include "ferrix/scene/CCameraSceneNode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using ferrix::SEvent;
using ferrix::core::f32;
using ferrix::core::position2d;
using ferrix::core::s32;
using ferrix::core::vector3df;
using ferrix::scene::CCameraSceneNode;
using ferrix::scene::CSceneNodeAnimatorCameraMaya;

/// A cursor whose relative position the test sets.
class TestCursor : public ferrix::gui::ICursorControl
{
public:
    void setVisible(bool) override {}
    bool isVisible() const override { return true; }
    void setPosition(const position2d<f32>& p) override { relative = p; }
    void setPosition(f32 x, f32 y) override { relative = {x, y}; }
    void setPosition(const position2d<s32>&) override {}
    void setPosition(s32, s32) override {}
    const position2d<s32>& getPosition() override { return pixels; }
    position2d<f32> getRelativePosition() override { return relative; }
    void setReferenceRect(const ferrix::core::rect<s32>*) override {}

    position2d<f32> relative{0.5f, 0.5f};
    position2d<s32> pixels{0, 0};
};

SEvent mouse(ferrix::EMOUSE_INPUT_EVENT kind)
{
    SEvent event{};
    event.EventType = ferrix::EET_MOUSE_INPUT_EVENT;
    event.MouseInput.Event = kind;
    return event;
}

class CSceneNodeAnimatorCameraMayaTest : public ::testing::Test
{
protected:
    /// Moves the cursor to relative x, y and tells the animator.
    void moveTo(f32 x, f32 y)
    {
        cursor->relative = {x, y};
        EXPECT_TRUE(animator->onEvent(mouse(ferrix::EMIE_MOUSE_MOVED)));
    }
    void update() { animator->animateNode(camera.get(), 0); }

    const boost::intrusive_ptr<TestCursor> cursor = ferrix::adopt(new TestCursor());
    const boost::intrusive_ptr<CSceneNodeAnimatorCameraMaya> animator =
        ferrix::adopt(new CSceneNodeAnimatorCameraMaya(cursor.get(), -1500.0f, 200.0f, 1500.0f));
    const boost::intrusive_ptr<CCameraSceneNode> camera =
        ferrix::adopt(new CCameraSceneNode(-1, {0, 0, 0}, {0, 0, 0}, false));
};

TEST_F(CSceneNodeAnimatorCameraMayaTest, BothButtonsZoomAndNeitherTurnNorMove)
{
    update();
    EXPECT_EQ(camera->getPosition(), vector3df(70, 0, 0));
    EXPECT_TRUE(animator->onEvent(mouse(ferrix::EMIE_LMOUSE_PRESSED_DOWN)));
    EXPECT_TRUE(animator->onEvent(mouse(ferrix::EMIE_RMOUSE_PRESSED_DOWN)));
    update();
    moveTo(0.4f, 0.3f);
    update();
    EXPECT_NEAR(camera->getPosition().x, 90.0f, 1e-3f);
    EXPECT_NEAR(camera->getPosition().y, 0.0f, 1e-4f);
    EXPECT_NEAR(camera->getPosition().z, 0.0f, 1e-4f);
    EXPECT_EQ(camera->getTarget(), vector3df(0, 0, 0));

    // Released, the distance stays; a release past the target keeps it, one just short of
    // the minimum is taken as it is.
    EXPECT_TRUE(animator->onEvent(mouse(ferrix::EMIE_LMOUSE_LEFT_UP)));
    EXPECT_TRUE(animator->onEvent(mouse(ferrix::EMIE_RMOUSE_LEFT_UP)));
    update();
    EXPECT_NEAR(camera->getPosition().x, 90.0f, 1e-3f);
    EXPECT_TRUE(animator->onEvent(mouse(ferrix::EMIE_MMOUSE_PRESSED_DOWN)));
    update();
    moveTo(0.9f, 0.3f);
    update();
    EXPECT_NEAR(camera->getPosition().x, 0.1f, 1e-4f);
    EXPECT_TRUE(animator->onEvent(mouse(ferrix::EMIE_MMOUSE_LEFT_UP)));
    update();
    EXPECT_NEAR(camera->getPosition().x, 90.0f, 1e-3f);
    EXPECT_TRUE(animator->onEvent(mouse(ferrix::EMIE_MMOUSE_PRESSED_DOWN)));
    update();
    moveTo(1.34975f, 0.3f);
    update();
    EXPECT_TRUE(animator->onEvent(mouse(ferrix::EMIE_MMOUSE_LEFT_UP)));
    update();
    EXPECT_GT(camera->getPosition().x, 0.0f);
    EXPECT_LT(camera->getPosition().x, 0.1f);
}

TEST_F(CSceneNodeAnimatorCameraMayaTest, LeftDragOrbitsAndEventsAnswerAsListed)
{
    update();
    EXPECT_TRUE(animator->onEvent(mouse(ferrix::EMIE_LMOUSE_PRESSED_DOWN)));
    update();
    // -1500 degrees per unit: moving right by 0.06 turns 90 degrees about Y.
    moveTo(0.56f, 0.5f);
    update();
    EXPECT_NEAR(camera->getPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(camera->getPosition().z), 70.0f, 1e-3f);
    EXPECT_TRUE(animator->onEvent(mouse(ferrix::EMIE_LMOUSE_LEFT_UP)));
    update();
    EXPECT_NEAR(std::fabs(camera->getPosition().z), 70.0f, 1e-3f);

    SEvent key{};
    key.EventType = ferrix::EET_KEY_INPUT_EVENT;
    EXPECT_FALSE(animator->onEvent(key));
    EXPECT_FALSE(animator->onEvent(mouse(ferrix::EMIE_MOUSE_WHEEL)));
}

}  // namespace
