#pragma once

// The base library under the platform holds this; the library's code includes it by this name.
#include "base/LittleEndian.h"
