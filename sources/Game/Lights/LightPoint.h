#pragma once

#include "Game/Lights/LightBase.h"

/// A point light placed by level files ("LightPoint").
class LightPoint : public LightBase
{
};
