#pragma once

#include "ferrix/collada/CAnimationTrackEx.h"

namespace ferrix::collada::animation_track
{

/// The virtual adapter of a typed track: every operation forwards to the static operations of
/// Impl (a CApplyValueEx over a value type and a mixin). One shared instance, made on first
/// use and destroyed at exit.
template <class Impl>
class CVirtualEx final : public CAnimationTrackEx
{
public:
    using T = typename Impl::ValueType;
    using CAnimationTrackEx::applyAddedValue;
    using CAnimationTrackEx::applyBlendedValue;
    using CAnimationTrackEx::applyKeyBasedValue;
    using CAnimationTrackEx::applyValue;
    using CAnimationTrackEx::getAddedValue;
    using CAnimationTrackEx::getBlendedValue;
    using CAnimationTrackEx::getKeyBasedValue;

    /// The one instance of this track.
    static const CVirtualEx& getInstance()
    {
        static const CVirtualEx s_Instance;
        return s_Instance;
    }

    int getValueSize() const override { return static_cast<int>(sizeof(T)); }
    void getIdentityValue(void* out) const override { *static_cast<T*>(out) = Impl::identity(); }
    void getBlendedValue(void* values, const float* weights, int count, void* out) const override
    {
        *static_cast<T*>(out) = Impl::blend(static_cast<const T*>(values), weights, count);
    }
    void getAddedValue(void* values, const float* weights, int count, void* out) const override
    {
        *static_cast<T*>(out) = Impl::add(static_cast<const T*>(values), weights, count);
    }
    void applyBlendedValue(void* values, const float* weights, int count, void* target,
                           CApplicatorInfo* info) const override
    {
        Impl::set(target, Impl::blend(static_cast<const T*>(values), weights, count), info);
    }
    void applyAddedValue(void* values, const float* weights, int count, void* target,
                         CApplicatorInfo* info) const override
    {
        Impl::set(target, Impl::add(static_cast<const T*>(values), weights, count), info);
    }
    void getKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, float fraction,
                          void* out) const override
    {
        Impl::interpolated(acc, key0, key1, fraction, *static_cast<T*>(out));
    }
    void getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key0, int key1,
                          float fraction, void* out) const override
    {
        Impl::relative(acc, refKey, key0, key1, fraction, *static_cast<T*>(out));
    }
    void getKeyBasedValue(const SAnimationAccessor& acc, int key, void* out) const override
    {
        Impl::keyValue(acc, key, *static_cast<T*>(out));
    }
    void getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key,
                          void* out) const override
    {
        Impl::delta(acc, refKey, key, *static_cast<T*>(out));
    }
    void applyKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, float fraction,
                            void* target, CApplicatorInfo* info) const override
    {
        T value = Impl::zero();
        Impl::interpolated(acc, key0, key1, fraction, value);
        Impl::set(target, value, info);
    }
    void applyKeyBasedValue(const SAnimationAccessor& acc, int key, void* target,
                            CApplicatorInfo* info) const override
    {
        T value = Impl::zero();
        Impl::keyValue(acc, key, value);
        Impl::set(target, value, info);
    }
    void applyValue(void* value, void* target, CApplicatorInfo* info) const override
    {
        Impl::set(target, *static_cast<const T*>(value), info);
    }
    void retrieveValue(void* target, void* out) const override
    {
        Impl::get(target, *static_cast<T*>(out));
    }

private:
    CVirtualEx() = default;
};

}  // namespace ferrix::collada::animation_track
