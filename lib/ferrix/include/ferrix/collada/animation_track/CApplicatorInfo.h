#pragma once

#include <memory>

namespace ferrix::collada::animation_track
{

/// Per-binding data an animator keeps with a target and hands to every apply operation; node,
/// light and value tracks ignore it.
class CApplicatorInfo
{
public:
    virtual ~CApplicatorInfo() = default;
    /// A copy of the same kind, owned by the caller.
    [[nodiscard]] virtual std::unique_ptr<CApplicatorInfo> clone() const
    {
        return std::make_unique<CApplicatorInfo>(*this);
    }
};

}  // namespace ferrix::collada::animation_track
