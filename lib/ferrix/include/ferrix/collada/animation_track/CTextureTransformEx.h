#pragma once

#include "ferrix/collada/CAnimationTrackEx.h"

namespace ferrix::collada::animation_track
{

/// A material's texture matrix from five floats (offset u, offset v, rotation in degrees,
/// scale u, scale v), each animated by a channel of its own (types 87 to 91); fields no channel
/// animates come from the default value. The target is a video::CMaterial with a
/// CMaterialApplicatorInfo naming the matrix parameter.
class CTextureTransformEx final : public CAnimationTrackEx
{
public:
    static const CTextureTransformEx& getInstance();

    int getValueSize() const override { return FIELDS * 4; }
    /// (0, 0, 0, 1, 1).
    void getIdentityValue(void* out) const override;
    /// Each value is first multiplied by its weight in place, then added to the identity.
    void getBlendedValue(void* values, const float* weights, int count, void* out) const override;
    void getAddedValue(void* values, const float* weights, int count, void* out) const override;
    /// The key-based forms do nothing: every channel has keys of its own.
    void getKeyBasedValue(const SAnimationAccessor&, int, int, float, void*) const override {}
    void getKeyBasedValue(const SAnimationAccessor&, int, int, int, float, void*) const override {}
    void getKeyBasedValue(const SAnimationAccessor&, int, void*) const override {}
    void getKeyBasedValue(const SAnimationAccessor&, int, int, void*) const override {}
    /// The five fields at time; once a channel is not interpolated, later ones are not either.
    /// The hint is neither read nor written.
    void getValue(const SAnimationAccessor& acc, int time, void* out, int& hint,
                  bool interpolate) const override;
    void applyValue(const SAnimationAccessor& acc, int time, void* target, CApplicatorInfo* info,
                    int& hint, bool interpolate) const override;
    /// Builds the matrix and sets the info's parameter of the material.
    void applyValue(void* value, void* target, CApplicatorInfo* info) const override;
    /// The animated fields less their keys at refTime; other fields keep the default.
    void getValue(const SAnimationAccessor& acc, int refTime, int time, void* out, int& hint,
                  bool interpolate) const override;
    void retrieveValue(void*, void*) const override {}

    using CAnimationTrackEx::applyValue;
    using CAnimationTrackEx::getAddedValue;
    using CAnimationTrackEx::getBlendedValue;
    using CAnimationTrackEx::getKeyBasedValue;
    using CAnimationTrackEx::getValue;

private:
    static constexpr int FIELDS = 5;

    CTextureTransformEx() = default;
    void fields(const SAnimationAccessor& acc, const int* refTime, int time, float* out,
                bool interpolate) const;
};

}  // namespace ferrix::collada::animation_track
