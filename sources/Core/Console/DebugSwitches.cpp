#include "Core/Console/DebugSwitches.h"

DebugSwitches DebugSwitches::s_inst;
bool DebugSwitches::s_loaded = false;
