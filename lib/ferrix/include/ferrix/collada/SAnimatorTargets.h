#pragma once

#include "ferrix/collada/animation_track/CApplicatorInfo.h"

#include <memory>
#include <vector>

namespace ferrix::collada
{

/// The targets an animator writes, one per binding, with its own copy of the applicator info
/// given with each.
struct SAnimatorTargets
{
    /// count targets; kept entries keep their targets and infos, new ones are null.
    void resize(std::size_t count)
    {
        Targets.resize(count, nullptr);
        Infos.resize(count);
    }
    /// Target i := target (not owned) with a clone of info (or none); nothing outside the list.
    void set(int i, void* target, const animation_track::CApplicatorInfo* info)
    {
        if (i < 0 || static_cast<std::size_t>(i) >= Targets.size())
        {
            return;
        }
        Targets[i] = target;
        Infos[i] = info != nullptr ? info->clone() : nullptr;
    }

    std::vector<void*> Targets;
    std::vector<std::unique_ptr<animation_track::CApplicatorInfo>> Infos;
};

}  // namespace ferrix::collada
