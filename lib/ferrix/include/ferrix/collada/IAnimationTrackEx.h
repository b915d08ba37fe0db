#pragma once

namespace ferrix::collada
{

class SAnimationAccessor;

namespace animation_track
{
class CApplicatorInfo;
}

/// A stateless decoder and applicator of one kind of animated value in one key storage: reads
/// keys through an accessor, interpolates, blends and writes values into a target. Values are
/// buffers of getValueSize() bytes laid out as the track's value type, several side by side;
/// the target is what the track animates (a scene node, a light, a material or a plain value).
/// One shared instance per kind lives until exit; all operations are const. Main thread.
class IAnimationTrackEx
{
public:
    using CApplicatorInfo = animation_track::CApplicatorInfo;

    virtual ~IAnimationTrackEx() = default;

    /// Bytes of one value.
    virtual int getValueSize() const = 0;
    /// Writes the neutral value of the type.
    virtual void getIdentityValue(void* out) const = 0;
    /// Blend of count consecutive values; with count 1 the first value whatever its weight.
    /// Callers normalise the weights.
    virtual void getBlendedValue(void* values, const float* weights, int count,
                                 void* out) const = 0;
    /// The additive combination of count values.
    virtual void getAddedValue(void* values, const float* weights, int count, void* out) const = 0;
    /// getBlendedValue, then written into target.
    virtual void applyBlendedValue(void* /*values*/, const float* /*weights*/, int /*count*/,
                                   void* /*target*/, CApplicatorInfo* /*info*/) const
    {
    }
    /// getAddedValue, then written into target.
    virtual void applyAddedValue(void* /*values*/, const float* /*weights*/, int /*count*/,
                                 void* /*target*/, CApplicatorInfo* /*info*/) const
    {
    }
    /// The value between key0 and key1 = key0 + 1 at fraction (0 gives key0).
    virtual void getKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, float fraction,
                                  void* out) const = 0;
    /// The interpolated value less the value of refKey (the change since refKey).
    virtual void getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key0, int key1,
                                  float fraction, void* out) const = 0;
    /// The value of one key.
    virtual void getKeyBasedValue(const SAnimationAccessor& acc, int key, void* out) const = 0;
    /// The value of key less the value of refKey.
    virtual void getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key,
                                  void* out) const = 0;
    /// Weighted forms: out := weight × value + (1 − weight) × out. Nothing by default.
    virtual void getBlendedValue(void* /*values*/, const float* /*weights*/, int /*count*/,
                                 void* /*out*/, float /*weight*/) const
    {
    }
    virtual void getAddedValue(void* /*values*/, const float* /*weights*/, int /*count*/,
                               void* /*out*/, float /*weight*/) const
    {
    }
    virtual void getKeyBasedValue(const SAnimationAccessor& /*acc*/, int /*key0*/, int /*key1*/,
                                  float /*fraction*/, void* /*out*/, float /*weight*/) const
    {
    }
    virtual void getKeyBasedValue(const SAnimationAccessor& /*acc*/, int /*key*/, void* /*out*/,
                                  float /*weight*/) const
    {
    }
    /// Interpolates and writes into target; by default target is the output buffer.
    virtual void applyKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1,
                                    float fraction, void* target, CApplicatorInfo* /*info*/) const
    {
        getKeyBasedValue(acc, key0, key1, fraction, target);
    }
    /// The relative value written into target.
    virtual void applyKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key0, int key1,
                                    float fraction, void* target) const
    {
        getKeyBasedValue(acc, refKey, key0, key1, fraction, target);
    }
    /// The value of key written into target.
    virtual void applyKeyBasedValue(const SAnimationAccessor& acc, int key, void* target,
                                    CApplicatorInfo* /*info*/) const
    {
        getKeyBasedValue(acc, key, target);
    }
    /// The value of key less that of refKey written into target.
    virtual void applyKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key,
                                    void* target) const
    {
        getKeyBasedValue(acc, refKey, key, target);
    }
    /// Weighted apply forms. Nothing by default.
    virtual void applyBlendedValue(void* /*values*/, const float* /*weights*/, int /*count*/,
                                   void* /*target*/, CApplicatorInfo* /*info*/,
                                   float /*weight*/) const
    {
    }
    virtual void applyAddedValue(void* /*values*/, const float* /*weights*/, int /*count*/,
                                 void* /*target*/, CApplicatorInfo* /*info*/,
                                 float /*weight*/) const
    {
    }
    virtual void applyKeyBasedValue(const SAnimationAccessor& /*acc*/, int /*key0*/, int /*key1*/,
                                    float /*fraction*/, void* /*target*/, CApplicatorInfo* /*info*/,
                                    float /*weight*/) const
    {
    }
    virtual void applyKeyBasedValue(const SAnimationAccessor& /*acc*/, int /*key*/,
                                    void* /*target*/, CApplicatorInfo* /*info*/,
                                    float /*weight*/) const
    {
    }
};

}  // namespace ferrix::collada
