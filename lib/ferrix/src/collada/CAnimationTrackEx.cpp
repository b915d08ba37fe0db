#include "ferrix/collada/CAnimationTrackEx.h"

#include "ferrix/collada/SAnimationAccessor.h"

#include <cstring>

namespace ferrix::collada
{

namespace
{

/// The key at or before time on sampler 0 and whether to interpolate to the next one.
struct SFound
{
    int Key = 0;
    float Fraction = 0.0f;
    bool Between = false;
};

SFound find(const SAnimationAccessor& acc, int time, int* hint, bool interpolate)
{
    SFound found;
    if (hint != nullptr)
    {
        found.Between = acc.findKeyFrameNo(0, time, found.Key, found.Fraction, *hint);
        *hint = found.Key;
    }
    else
    {
        found.Between = acc.findKeyFrameNo(0, time, found.Key, found.Fraction);
    }
    found.Between = found.Between && interpolate;
    return found;
}

int referenceKey(const SAnimationAccessor& acc, int refTime)
{
    int key = 0;
    static_cast<void>(acc.findKeyFrameNo(0, refTime, key));
    return key;
}

}  // namespace

void CAnimationTrackEx::getValue(const SAnimationAccessor& acc, int time, void* out,
                                 bool interpolate) const
{
    const SFound f = find(acc, time, nullptr, interpolate);
    f.Between ? getKeyBasedValue(acc, f.Key, f.Key + 1, f.Fraction, out)
              : getKeyBasedValue(acc, f.Key, out);
}

void CAnimationTrackEx::applyValue(const SAnimationAccessor& acc, int time, void* target,
                                   CApplicatorInfo* info, bool interpolate) const
{
    const SFound f = find(acc, time, nullptr, interpolate);
    f.Between ? applyKeyBasedValue(acc, f.Key, f.Key + 1, f.Fraction, target, info)
              : applyKeyBasedValue(acc, f.Key, target, info);
}

void CAnimationTrackEx::getValue(const SAnimationAccessor& acc, int time, void* out, int& hint,
                                 bool interpolate) const
{
    const SFound f = find(acc, time, &hint, interpolate);
    f.Between ? getKeyBasedValue(acc, f.Key, f.Key + 1, f.Fraction, out)
              : getKeyBasedValue(acc, f.Key, out);
}

void CAnimationTrackEx::applyValue(const SAnimationAccessor& acc, int time, void* target,
                                   CApplicatorInfo* info, int& hint, bool interpolate) const
{
    const SFound f = find(acc, time, &hint, interpolate);
    f.Between ? applyKeyBasedValue(acc, f.Key, f.Key + 1, f.Fraction, target, info)
              : applyKeyBasedValue(acc, f.Key, target, info);
}

void CAnimationTrackEx::getValue(const SAnimationAccessor& acc, int refTime, int time, void* out,
                                 int& hint, bool interpolate) const
{
    const int refKey = referenceKey(acc, refTime);
    const SFound f = find(acc, time, &hint, interpolate);
    f.Between ? getKeyBasedValue(acc, refKey, f.Key, f.Key + 1, f.Fraction, out)
              : getKeyBasedValue(acc, refKey, f.Key, out);
}

void CAnimationTrackEx::getValue(const SAnimationAccessor& acc, int time, void* out, float weight,
                                 bool interpolate) const
{
    const SFound f = find(acc, time, nullptr, interpolate);
    f.Between ? getKeyBasedValue(acc, f.Key, f.Key + 1, f.Fraction, out, weight)
              : getKeyBasedValue(acc, f.Key, out, weight);
}

void CAnimationTrackEx::getValue(const SAnimationAccessor& acc, int time, void* out, int& hint,
                                 float weight, bool interpolate) const
{
    const SFound f = find(acc, time, &hint, interpolate);
    f.Between ? getKeyBasedValue(acc, f.Key, f.Key + 1, f.Fraction, out, weight)
              : getKeyBasedValue(acc, f.Key, out, weight);
}

void CAnimationTrackEx::applyValue(const SAnimationAccessor& acc, int refTime, int time,
                                   void* target, CApplicatorInfo* /*info*/, int& hint,
                                   bool interpolate) const
{
    const int refKey = referenceKey(acc, refTime);
    const SFound f = find(acc, time, &hint, interpolate);
    f.Between ? applyKeyBasedValue(acc, refKey, f.Key, f.Key + 1, f.Fraction, target)
              : applyKeyBasedValue(acc, refKey, f.Key, target);
}

void CAnimationTrackEx::applyValue(const SAnimationAccessor& acc, int time, void* target,
                                   CApplicatorInfo* info, float weight, bool interpolate) const
{
    const SFound f = find(acc, time, nullptr, interpolate);
    f.Between ? applyKeyBasedValue(acc, f.Key, f.Key + 1, f.Fraction, target, info, weight)
              : applyKeyBasedValue(acc, f.Key, target, info, weight);
}

void CAnimationTrackEx::applyValue(const SAnimationAccessor& acc, int time, void* target,
                                   CApplicatorInfo* info, int& hint, float weight,
                                   bool interpolate) const
{
    const SFound f = find(acc, time, &hint, interpolate);
    f.Between ? applyKeyBasedValue(acc, f.Key, f.Key + 1, f.Fraction, target, info, weight)
              : applyKeyBasedValue(acc, f.Key, target, info, weight);
}

void CAnimationTrackEx::retrieveValue(void* target, void* out) const
{
    std::memcpy(out, target, static_cast<std::size_t>(getValueSize()));
}

}  // namespace ferrix::collada
