#include "ferrix/collada/animation_track/CValueTracks.h"

#include "ferrix/collada/SAnimationAccessor.h"
#include "ferrix/scene/ISceneNode.h"

#include <cstring>

namespace ferrix::collada::animation_track
{

namespace
{

template <int N>
const core::f32* keyAt(const SAnimationAccessor& acc, int key)
{
    return static_cast<const core::f32*>(acc.getOutput(0)) + key * N;
}

/// Component-wise a + f × (b − a) − r (r may be null).
template <int N>
void lerp(const core::f32* a, const core::f32* b, core::f32 f, const core::f32* r, void* out)
{
    core::f32 v[N];
    for (int c = 0; c < N; ++c)
    {
        v[c] = a[c] + f * (b[c] - a[c]) - (r != nullptr ? r[c] : 0.0f);
    }
    std::memcpy(out, v, sizeof(v));
}

template <int N>
void weightedSum(const void* values, const float* weights, int count, void* out)
{
    core::f32 sum[N] = {};
    const auto* v = static_cast<const core::f32*>(values);
    for (int k = 0; k < count; ++k)
    {
        for (int c = 0; c < N; ++c)
        {
            sum[c] += weights[k] * v[k * N + c];
        }
    }
    std::memcpy(out, sum, sizeof(sum));
}

/// out := w × value + (1 − w) × out.
void mix3(const core::f32* value, core::f32 w, void* out)
{
    auto* o = static_cast<core::f32*>(out);
    for (int c = 0; c < 3; ++c)
    {
        o[c] = w * value[c] + (1.0f - w) * o[c];
    }
}

bool visibleKey(const SAnimationAccessor& acc, int key)
{
    return *keyAt<1>(acc, key) >= 1.0f;
}

void writeFlag(void* out, bool visible)
{
    const core::s32 v = visible ? 1 : 0;
    std::memcpy(out, &v, sizeof(v));
}

/// The first weighted value equal to wanted, if any.
bool anyWeighted(const void* values, const float* weights, int count, core::s32 wanted)
{
    const auto* v = static_cast<const core::s32*>(values);
    for (int k = 0; k < count; ++k)
    {
        if (weights[k] != 0.0f && v[k] == wanted)
        {
            return true;
        }
    }
    return false;
}

scene::ISceneNode* node(void* target)
{
    return static_cast<scene::ISceneNode*>(target);
}

}  // namespace

// ---- Float keys ----

template <int N, bool Absolute>
void CFloatKeysEx<N, Absolute>::getIdentityValue(void* out) const
{
    std::memset(out, 0, N * sizeof(core::f32));
}

template <int N, bool Absolute>
void CFloatKeysEx<N, Absolute>::getBlendedValue(void* values, const float* weights, int count,
                                                void* out) const
{
    weightedSum<N>(values, weights, count, out);
}

template <int N, bool Absolute>
void CFloatKeysEx<N, Absolute>::getAddedValue(void* values, const float* weights, int count,
                                              void* out) const
{
    weightedSum<N>(values, weights, count, out);
}

template <int N, bool Absolute>
void CFloatKeysEx<N, Absolute>::getKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1,
                                                 float fraction, void* out) const
{
    lerp<N>(keyAt<N>(acc, key0), keyAt<N>(acc, key1), fraction, nullptr, out);
}

template <int N, bool Absolute>
void CFloatKeysEx<N, Absolute>::getKeyBasedValue(const SAnimationAccessor& acc, int refKey,
                                                 int key0, int key1, float fraction,
                                                 void* out) const
{
    lerp<N>(keyAt<N>(acc, key0), keyAt<N>(acc, key1), fraction,
            Absolute ? nullptr : keyAt<N>(acc, refKey), out);
}

template <int N, bool Absolute>
void CFloatKeysEx<N, Absolute>::getKeyBasedValue(const SAnimationAccessor& acc, int key,
                                                 void* out) const
{
    std::memcpy(out, keyAt<N>(acc, key), N * sizeof(core::f32));
}

template <int N, bool Absolute>
void CFloatKeysEx<N, Absolute>::getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key,
                                                 void* out) const
{
    const core::f32* to = keyAt<N>(acc, key);
    lerp<N>(to, to, 0.0f, Absolute ? nullptr : keyAt<N>(acc, refKey), out);
}

template <int N, bool Absolute>
void CFloatKeysEx<N, Absolute>::applyValue(void* value, void* target, CApplicatorInfo*) const
{
    std::memcpy(target, value, N * sizeof(core::f32));
}

template class CFloatKeysEx<1, false>;
template class CFloatKeysEx<1, true>;
template class CFloatKeysEx<3, false>;

const CFloatEx& CFloatEx::getInstance()
{
    static const CFloatEx s_Instance;
    return s_Instance;
}

const CWeightEx& CWeightEx::getInstance()
{
    static const CWeightEx s_Instance;
    return s_Instance;
}

void CWeightEx::applyBlendedValue(void* values, const float* weights, int count, void* target,
                                  CApplicatorInfo*) const
{
    weightedSum<1>(values, weights, count, target);
}

// ---- Three floats ----

const CVector3dEx& CVector3dEx::getInstance()
{
    static const CVector3dEx s_Instance;
    return s_Instance;
}

void CVector3dEx::getBlendedValue(void* values, const float* weights, int count, void* out) const
{
    if (count <= 0)
    {
        return;
    }
    const auto* v = static_cast<const core::f32*>(values);
    core::f32 r[3] = {v[0], v[1], v[2]};
    core::f32 sum = weights[0];
    for (int k = 1; k < count; ++k)
    {
        sum += weights[k];
        // A zero running sum has no share to give: the running value stays.
        const core::f32 share = sum != 0.0f ? weights[k] / sum : 0.0f;
        for (int c = 0; c < 3; ++c)
        {
            r[c] += share * (v[k * 3 + c] - r[c]);
        }
    }
    std::memcpy(out, r, sizeof(r));
}

void CVector3dEx::getBlendedValue(void* values, const float* weights, int count, void* out,
                                  float weight) const
{
    core::f32 blended[3] = {};
    getBlendedValue(values, weights, count, blended);
    mix3(blended, weight, out);
}

void CVector3dEx::getKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1,
                                   float fraction, void* out, float weight) const
{
    core::f32 value[3];
    getKeyBasedValue(acc, key0, key1, fraction, value);
    mix3(value, weight, out);
}

void CVector3dEx::getKeyBasedValue(const SAnimationAccessor& acc, int key, void* out,
                                   float weight) const
{
    mix3(keyAt<3>(acc, key), weight, out);
}

// ---- Visibility ----

const CVisibilityEx& CVisibilityEx::getInstance()
{
    static const CVisibilityEx s_Instance;
    return s_Instance;
}

void CVisibilityEx::getIdentityValue(void* out) const
{
    writeFlag(out, true);
}

void CVisibilityEx::getBlendedValue(void* values, const float* weights, int count, void* out) const
{
    writeFlag(out, !anyWeighted(values, weights, count, 0));
}

void CVisibilityEx::getAddedValue(void* values, const float* weights, int count, void* out) const
{
    writeFlag(out, anyWeighted(values, weights, count, 1));
}

void CVisibilityEx::applyBlendedValue(void* values, const float* weights, int count, void* target,
                                      CApplicatorInfo*) const
{
    node(target)->setVisible(true);
    if (anyWeighted(values, weights, count, 0))
    {
        node(target)->setVisible(false);
    }
}

void CVisibilityEx::applyAddedValue(void* values, const float* weights, int count, void* target,
                                    CApplicatorInfo*) const
{
    node(target)->setVisible(false);
    if (anyWeighted(values, weights, count, 1))
    {
        node(target)->setVisible(true);
    }
}

void CVisibilityEx::getKeyBasedValue(const SAnimationAccessor& acc, int key0, int, float,
                                     void* out) const
{
    writeFlag(out, visibleKey(acc, key0));
}

void CVisibilityEx::getKeyBasedValue(const SAnimationAccessor& acc, int, int key0, int, float,
                                     void* out) const
{
    writeFlag(out, visibleKey(acc, key0));
}

void CVisibilityEx::getKeyBasedValue(const SAnimationAccessor& acc, int key, void* out) const
{
    writeFlag(out, visibleKey(acc, key));
}

void CVisibilityEx::getKeyBasedValue(const SAnimationAccessor& acc, int, int key, void* out) const
{
    writeFlag(out, visibleKey(acc, key));
}

void CVisibilityEx::applyKeyBasedValue(const SAnimationAccessor& acc, int key0, int, float,
                                       void* target, CApplicatorInfo*) const
{
    node(target)->setVisible(visibleKey(acc, key0));
}

void CVisibilityEx::applyKeyBasedValue(const SAnimationAccessor& acc, int key, void* target,
                                       CApplicatorInfo*) const
{
    node(target)->setVisible(visibleKey(acc, key));
}

void CVisibilityEx::applyValue(void* value, void* target, CApplicatorInfo*) const
{
    node(target)->setVisible(*static_cast<const core::u8*>(value) != 0);
}

void CVisibilityEx::retrieveValue(void* target, void* out) const
{
    *static_cast<core::u8*>(out) = node(target)->isTrulyVisible() ? 1 : 0;
}

}  // namespace ferrix::collada::animation_track
