#pragma once

#include "ferrix/collada/CAnimationTrackEx.h"
#include "ferrix/collada/animation_track/CApplicatorInfo.h"
#include "ferrix/core/types.h"

namespace ferrix::collada::animation_track
{

/// Tracks of N plain floats per key (never quantised) whose target is the raw value. With
/// Absolute, the relative and two-key forms give the later value itself rather than a change
/// (morph weights).
template <int N, bool Absolute>
class CFloatKeysEx : public CAnimationTrackEx
{
public:
    using CAnimationTrackEx::applyKeyBasedValue;
    using CAnimationTrackEx::applyValue;
    using CAnimationTrackEx::getAddedValue;
    using CAnimationTrackEx::getBlendedValue;
    using CAnimationTrackEx::getKeyBasedValue;

    int getValueSize() const override { return N * static_cast<int>(sizeof(core::f32)); }
    void getIdentityValue(void* out) const override;
    /// Weighted sum from zero; one value with weight 0.5 gives half of it.
    void getBlendedValue(void* values, const float* weights, int count, void* out) const override;
    void getAddedValue(void* values, const float* weights, int count, void* out) const override;
    void getKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, float fraction,
                          void* out) const override;
    void getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key0, int key1,
                          float fraction, void* out) const override;
    void getKeyBasedValue(const SAnimationAccessor& acc, int key, void* out) const override;
    void getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key,
                          void* out) const override;
    void applyValue(void* value, void* target, CApplicatorInfo* info) const override;

protected:
    CFloatKeysEx() = default;
};

/// One float value: a particle parameter.
class CFloatEx final : public CFloatKeysEx<1, false>
{
public:
    static const CFloatEx& getInstance();
};

/// The weight of one morph target; applying a blend writes the weighted sum.
class CWeightEx final : public CFloatKeysEx<1, true>
{
public:
    using CFloatKeysEx::applyBlendedValue;
    static const CWeightEx& getInstance();
    void applyBlendedValue(void* values, const float* weights, int count, void* target,
                           CApplicatorInfo* info) const override;
};

/// Three floats of a particle parameter; blending is the weight-normalised average.
class CVector3dEx final : public CFloatKeysEx<3, false>
{
public:
    using CFloatKeysEx::getBlendedValue;
    using CFloatKeysEx::getKeyBasedValue;
    static const CVector3dEx& getInstance();
    /// The normalised average; a zero running weight sum keeps the running value.
    void getBlendedValue(void* values, const float* weights, int count, void* out) const override;
    /// out := weight × result + (1 − weight) × out.
    void getBlendedValue(void* values, const float* weights, int count, void* out,
                         float weight) const override;
    void getKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, float fraction,
                          void* out, float weight) const override;
    void getKeyBasedValue(const SAnimationAccessor& acc, int key, void* out,
                          float weight) const override;
};

/// A node's visibility: a 32-bit 0 or 1; a key is visible from 1.0 up.
class CVisibilityEx final : public CAnimationTrackEx
{
public:
    using CAnimationTrackEx::applyAddedValue;
    using CAnimationTrackEx::applyBlendedValue;
    using CAnimationTrackEx::applyKeyBasedValue;
    using CAnimationTrackEx::applyValue;
    using CAnimationTrackEx::getAddedValue;
    using CAnimationTrackEx::getBlendedValue;
    using CAnimationTrackEx::getKeyBasedValue;
    static const CVisibilityEx& getInstance();
    int getValueSize() const override { return 4; }
    void getIdentityValue(void* out) const override;
    /// 1 unless a weighted value is hidden.
    void getBlendedValue(void* values, const float* weights, int count, void* out) const override;
    /// 0 unless a weighted value is visible.
    void getAddedValue(void* values, const float* weights, int count, void* out) const override;
    void applyBlendedValue(void* values, const float* weights, int count, void* target,
                           CApplicatorInfo* info) const override;
    void applyAddedValue(void* values, const float* weights, int count, void* target,
                         CApplicatorInfo* info) const override;
    void getKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, float fraction,
                          void* out) const override;
    void getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key0, int key1,
                          float fraction, void* out) const override;
    void getKeyBasedValue(const SAnimationAccessor& acc, int key, void* out) const override;
    void getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key,
                          void* out) const override;
    void applyKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, float fraction,
                            void* target, CApplicatorInfo* info) const override;
    void applyKeyBasedValue(const SAnimationAccessor& acc, int key, void* target,
                            CApplicatorInfo* info) const override;
    void applyValue(void* value, void* target, CApplicatorInfo* info) const override;
    /// Writes only the first byte of out: the node's effective visibility.
    void retrieveValue(void* target, void* out) const override;

private:
    CVisibilityEx() = default;
};

}  // namespace ferrix::collada::animation_track
