#pragma once

#include "Game/Helpers/VisualFXManager.h"
#include "Utils/Singleton.h"

/// The effect manager's libraries built from the loaded design data, as a level builds them while
/// loading, and flushed at the end of the object's life.
class EffectLibraries
{
public:
    EffectLibraries() { Singleton<VisualFXManager>::s_inst.BuildLibraries(); }
    ~EffectLibraries() { Singleton<VisualFXManager>::s_inst.FlushLibraries(); }
    EffectLibraries(const EffectLibraries&) = delete;
    EffectLibraries& operator=(const EffectLibraries&) = delete;
};
