#pragma once

#include "ferrix/collada/IAnimationTrackEx.h"

namespace ferrix::collada
{

/// The base of every concrete track: turns a request for the value at a time (ms) into a key
/// search on sampler 0 of the accessor and calls the key-based operations, interpolating only
/// when the search found the time between two keys and interpolate is true. The hinted forms
/// start from hint and write the found key back into it.
class CAnimationTrackEx : public IAnimationTrackEx
{
public:
    virtual void getValue(const SAnimationAccessor& acc, int time, void* out,
                          bool interpolate) const;
    virtual void applyValue(const SAnimationAccessor& acc, int time, void* target,
                            CApplicatorInfo* info, bool interpolate) const;
    virtual void getValue(const SAnimationAccessor& acc, int time, void* out, int& hint,
                          bool interpolate) const;
    virtual void applyValue(const SAnimationAccessor& acc, int time, void* target,
                            CApplicatorInfo* info, int& hint, bool interpolate) const;
    /// Writes one ready value into target.
    virtual void applyValue(void* value, void* target, CApplicatorInfo* info) const = 0;
    /// The change of the value since the key at or before refTime.
    virtual void getValue(const SAnimationAccessor& acc, int refTime, int time, void* out,
                          int& hint, bool interpolate) const;
    virtual void getValue(const SAnimationAccessor& acc, int time, void* out, float weight,
                          bool interpolate) const;
    virtual void getValue(const SAnimationAccessor& acc, int time, void* out, int& hint,
                          float weight, bool interpolate) const;
    virtual void applyValue(const SAnimationAccessor& acc, int refTime, int time, void* target,
                            CApplicatorInfo* info, int& hint, bool interpolate) const;
    virtual void applyValue(const SAnimationAccessor& acc, int time, void* target,
                            CApplicatorInfo* info, float weight, bool interpolate) const;
    virtual void applyValue(const SAnimationAccessor& acc, int time, void* target,
                            CApplicatorInfo* info, int& hint, float weight, bool interpolate) const;
    /// Reads the target's current value into out; by default the target is a plain value.
    virtual void retrieveValue(void* target, void* out) const;
};

}  // namespace ferrix::collada
