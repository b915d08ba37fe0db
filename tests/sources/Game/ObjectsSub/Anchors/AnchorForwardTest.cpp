#include "Game/ObjectsSub/Anchors/AnchorForward.h"

#include "support/PhysicsWorld.h"

#include <gtest/gtest.h>

namespace
{

class AnchorForwardTest : public PhysicsWorld
{
protected:
    AnchorForwardTest()
    {
        m_hero = Place<EventCharacter>("hero", 0, 0, 100, 100);
        SetMoving(false);
        m_hero->InitCam();
        m_anchor = static_cast<AnchorForward*>(m_hero->GetCameraAnchorObject());
    }
    /// The hero walks or stands; it faces its heading at once, as in a state that does not
    /// turn gradually.
    void SetMoving(bool moving)
    {
        m_hero->_SetState(moving ? CharStateMachine::STATE_MOVE : CharStateMachine::STATE_IDLE, -1,
                          nullptr);
        m_hero->m_stateFlags |= CharStateMachine::FLAG_NO_TURNING;
    }
    /// The hero walks 10 units along direction and faces it, then its update runs the anchor.
    void Walk(const Point3D<float>& direction)
    {
        SetMoving(true);
        m_hero->SetHeadingDirection(direction, true);
        m_hero->UpdateRotation();
        m_hero->SetPosition(m_hero->GetPosition() + direction * 10.0f, true);
        m_anchor->Update();
    }
    float Lead() const { return (m_anchor->GetPosition() - m_hero->GetPosition()).length(); }

    EventCharacter* m_hero = nullptr;
    AnchorForward* m_anchor = nullptr;
};

TEST_F(AnchorForwardTest, TheAnchorLeadsAWalkingCharacterAndFallsBackWhenItTurnsOrStops)
{
    const Point3D<float> north(0, 1, 0);
    Walk(north);
    EXPECT_FLOAT_EQ(m_anchor->GetOffset(), 48.0f);
    EXPECT_NEAR(Lead(), 48.0f, 1e-3f);
    EXPECT_NEAR(m_anchor->GetPosition().y - m_hero->GetPosition().y, 48.0f, 1e-3f) << "ahead";
    Walk(north);
    EXPECT_FLOAT_EQ(m_anchor->GetOffset(), 50.55f);
    for (int i = 0; i < 20; ++i)
    {
        Walk(north);
    }
    EXPECT_FLOAT_EQ(m_anchor->GetOffset(), 96.0f);
    EXPECT_NEAR(Lead(), 96.0f, 1e-3f);

    // A sharp turn pulls the anchor in by a quarter step per update.
    Walk(Point3D<float>(1, 0, 0));
    EXPECT_FLOAT_EQ(m_anchor->GetOffset(), 95.3625f);
    Walk(Point3D<float>(0, -1, 0));
    EXPECT_FLOAT_EQ(m_anchor->GetOffset(), 94.725f);

    // Stopped: the lead shrinks a step per update until the anchor is on the character.
    SetMoving(false);
    m_anchor->Update();
    EXPECT_FLOAT_EQ(m_anchor->GetOffset(), 92.175f);
    EXPECT_NEAR(m_anchor->GetPosition().y - m_hero->GetPosition().y, -92.175f, 1e-3f);
    for (int i = 0; i < 40; ++i)
    {
        m_anchor->Update();
    }
    EXPECT_EQ(m_anchor->GetOffset(), 0.0f);
    EXPECT_NEAR(Lead(), 0.0f, 1e-3f);

    m_anchor->Reset();
    EXPECT_EQ(m_anchor->GetPosition(), m_hero->GetPosition());
}

}  // namespace
