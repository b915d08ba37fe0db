#pragma once

#include "ferrix/collada/animation_track/CApplicatorInfo.h"
#include "ferrix/core/types.h"

namespace ferrix::collada::animation_track
{

/// Which parameter of a bound material the material tracks set.
class CMaterialApplicatorInfo : public CApplicatorInfo
{
public:
    /// The unset parameter id.
    static constexpr core::u32 NO_PARAMETER = 0xffffffffu;

    CMaterialApplicatorInfo(const char* parameterName, core::u32 parameterId)
        : ParameterName(parameterName), ParameterId(parameterId)
    {
    }
    [[nodiscard]] std::unique_ptr<CApplicatorInfo> clone() const override
    {
        return std::make_unique<CMaterialApplicatorInfo>(*this);
    }

    /// The channel's parameter name, owned by the scene file.
    const char* ParameterName;
    /// The parameter's id in the material's renderer (16 bits), or NO_PARAMETER.
    core::u32 ParameterId;
};

}  // namespace ferrix::collada::animation_track
