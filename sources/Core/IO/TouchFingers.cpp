#include "Core/IO/TouchFingers.h"

#include <cmath>
#include <iterator>

namespace
{

float Spread(short a1, short b1, short a2, short b2)
{
    const float da = static_cast<float>(a1 - a2);
    const float db = static_cast<float>(b1 - b2);
    return std::sqrt(da * da + db * db);
}

}  // namespace

FingerTrack& TouchFingers::Move(long id, short a, short b)
{
    FingerTrack& finger = m_fingers[id];
    if (finger.previousA == 0 && finger.previousB == 0)
    {
        finger.previousA = a;
        finger.previousB = b;
    }
    finger.currentA = a;
    finger.currentB = b;
    return finger;
}

void TouchFingers::Settle(FingerTrack& finger)
{
    finger.previousA = finger.currentA;
    finger.previousB = finger.currentB;
}

float TouchFingers::PinchChange() const
{
    if (m_fingers.size() < 2)
    {
        return 0.0f;
    }
    const FingerTrack& first = m_fingers.begin()->second;
    const FingerTrack& second = std::next(m_fingers.begin())->second;
    return Spread(first.currentA, first.currentB, second.currentA, second.currentB) -
           Spread(first.previousA, first.previousB, second.previousA, second.previousB);
}
