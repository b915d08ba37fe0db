#pragma once

#include "ferrix/ps/psCompositions.h"

namespace testing_support
{

/// Sets the float, integer or vector parameter called name of system (which must exist).
template <class System, class T>
void set(System& system, const char* name, T value)
{
    *system.template getParameter<T>(name) = value;
}

/// Updates system to time (seconds) with white as the owner's colour.
template <class System>
void step(System& system, ferrix::core::f32 time)
{
    ferrix::video::SColor white(255, 255, 255, 255);
    system.update(time, white);
}

}  // namespace testing_support
