#include "ferrix/collada/animation_track/CTextureTransformEx.h"

#include "ferrix/collada/SAnimationAccessor.h"
#include "ferrix/collada/animation_track/CMaterialApplicatorInfo.h"
#include "ferrix/core/buildTextureTransform.h"
#include "ferrix/video/CMaterial.h"

#include <cstring>

namespace ferrix::collada::animation_track
{

namespace
{

constexpr SChannel::Type FIRST_TYPE = 87;
constexpr SChannel::Type LAST_TYPE = 91;
/// Degrees to radians with the engine's constant.
constexpr core::f32 PI_APPROX = 3.141596f;
constexpr core::f32 IDENTITY[5] = {0, 0, 0, 1, 1};

}  // namespace

const CTextureTransformEx& CTextureTransformEx::getInstance()
{
    static const CTextureTransformEx s_Instance;
    return s_Instance;
}

void CTextureTransformEx::getIdentityValue(void* out) const
{
    std::memcpy(out, IDENTITY, sizeof(IDENTITY));
}

void CTextureTransformEx::getBlendedValue(void* values, const float* weights, int count,
                                          void* out) const
{
    float result[FIELDS];
    std::memcpy(result, IDENTITY, sizeof(result));
    auto* v = static_cast<float*>(values);
    for (int k = 0; k < count; ++k)
    {
        for (int f = 0; f < FIELDS; ++f)
        {
            v[k * FIELDS + f] *= weights[k];
            result[f] += v[k * FIELDS + f];
        }
    }
    std::memcpy(out, result, sizeof(result));
}

void CTextureTransformEx::getAddedValue(void* values, const float* weights, int count,
                                        void* out) const
{
    getBlendedValue(values, weights, count, out);
}

void CTextureTransformEx::fields(const SAnimationAccessor& acc, const int* refTime, int time,
                                 float* out, bool interpolate) const
{
    if (acc.hasDefaultValue())
    {
        std::memcpy(out, acc.getDefaultValue(), FIELDS * sizeof(float));
    }
    for (int j = 0; j < acc.getChannelsCount(); ++j)
    {
        const SChannel::Type type = acc.getType(j);
        int key = 0;
        float fraction = 0.0f;
        interpolate = acc.findKeyFrameNo(j, time, key, fraction) && interpolate;
        if (type < FIRST_TYPE || type > LAST_TYPE)
        {
            continue;
        }
        const auto* keys = static_cast<const float*>(acc.getOutput(j));
        float value = interpolate ? keys[key] + fraction * (keys[key + 1] - keys[key]) : keys[key];
        if (refTime != nullptr)
        {
            int refKey = 0;
            static_cast<void>(acc.findKeyFrameNo(j, *refTime, refKey));
            value -= keys[refKey];
        }
        out[type - FIRST_TYPE] = value;
    }
}

void CTextureTransformEx::getValue(const SAnimationAccessor& acc, int time, void* out, int&,
                                   bool interpolate) const
{
    fields(acc, nullptr, time, static_cast<float*>(out), interpolate);
}

void CTextureTransformEx::getValue(const SAnimationAccessor& acc, int refTime, int time, void* out,
                                   int&, bool interpolate) const
{
    fields(acc, &refTime, time, static_cast<float*>(out), interpolate);
}

void CTextureTransformEx::applyValue(const SAnimationAccessor& acc, int time, void* target,
                                     CApplicatorInfo* info, int&, bool interpolate) const
{
    float value[FIELDS];
    std::memcpy(value, IDENTITY, sizeof(value));
    fields(acc, nullptr, time, value, interpolate);
    applyValue(value, target, info);
}

void CTextureTransformEx::applyValue(void* value, void* target, CApplicatorInfo* info) const
{
    const auto* material = dynamic_cast<CMaterialApplicatorInfo*>(info);
    if (material == nullptr || target == nullptr)
    {
        return;
    }
    const auto* v = static_cast<const float*>(value);
    const core::matrix4 m =
        core::buildTextureTransform(v[2] / 180.0f * PI_APPROX, core::vector2df(0.5f, 0.5f),
                                    core::vector2df(v[0], v[1]), core::vector2df(v[3], v[4]));
    static_cast<void>(static_cast<video::CMaterial*>(target)->setParameter(
        static_cast<core::u16>(material->ParameterId), 0, m));
}

}  // namespace ferrix::collada::animation_track
