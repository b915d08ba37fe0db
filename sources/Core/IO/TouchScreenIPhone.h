#pragma once

#include "Core/IO/TouchScreenBase.h"

/// The touch screen of the game's view, over its bounds in points and its screen scale.
class TouchScreenIPhone : public TouchScreenBase
{
public:
    TouchScreenIPhone(float left, float top, float right, float bottom, float scale);

    short getLeftBound() const override { return m_left; }
    short getRightBound() const override { return m_right; }
    short getTopBound() const override { return m_top; }
    short getBottomBound() const override { return m_bottom; }
    bool isRegionPressed(const ferrix::core::rect<float>& region) const override;
    long getTouchIDInRegion(const ferrix::core::rect<float>& region) const override;

    using TouchScreenBase::touchBegan;
    using TouchScreenBase::touchCancelled;
    using TouchScreenBase::touchEnded;
    using TouchScreenBase::touchMoved;

    /// The view's callbacks: find the slot of the platform touch object, truncate the position
    /// to 16 bits and run the base operation. A ninth touch has no slot and is ignored.
    /// timestamp, tapCount and the previous position are not used.
    void touchBegan(float x, float y, double timestamp, int tapCount, float prevX, float prevY,
                    long touch);
    void touchMoved(float x, float y, double timestamp, int tapCount, float prevX, float prevY,
                    long touch);
    void touchEnded(float x, float y, double timestamp, int tapCount, float prevX, float prevY,
                    long touch);
    void touchCancelled(float x, float y, double timestamp, int tapCount, float prevX, float prevY,
                        long touch);

private:
    short m_left;
    short m_right;
    short m_top;
    short m_bottom;
};
