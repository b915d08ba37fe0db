#pragma once

#include "Core/IO/AccelerometerBase.h"

/// The device's accelerometer: its readings point the other way from the game's. On a desktop
/// the readings come from a gamepad's motion sensor, through the application delegate; without
/// one nothing calls moved and the readings stay at rest.
class AccelerometerIPhone : public AccelerometerBase
{
public:
    void moved(float x, float y, float z) override { AccelerometerBase::moved(-x, -y, -z); }
};
