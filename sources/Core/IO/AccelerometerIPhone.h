#pragma once

#include "Core/IO/AccelerometerBase.h"

/// The device's accelerometer.
class AccelerometerIPhone : public AccelerometerBase
{
};
