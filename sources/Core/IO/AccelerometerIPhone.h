#pragma once

#include "Core/IO/AccelerometerBase.h"

/// The device's accelerometer: its readings point the other way from the game's. A desktop has
/// no sensor, so nothing calls moved there and the readings stay at rest.
class AccelerometerIPhone : public AccelerometerBase
{
public:
    void moved(float x, float y, float z) override { AccelerometerBase::moved(-x, -y, -z); }
};
