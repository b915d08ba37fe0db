#pragma once

#include "ferrix/collada/animation_track/CApplyValueEx.h"
#include "ferrix/scene/ISceneNode.h"

#include <cstring>

// Mixins of the node rotation tracks over key storage K (char, short, float): whole quaternion
// keys, or angle keys about the axis held in the animation's default value.

namespace ferrix::collada::animation_track
{

/// The node's relative rotation.
struct SNodeRotation
{
    static void set(void* node, const core::quaternion& q, CApplicatorInfo*)
    {
        static_cast<scene::ISceneNode*>(node)->setRotation(q);
    }
    static void get(void* node, core::quaternion& out)
    {
        out = static_cast<scene::ISceneNode*>(node)->getRotation();
    }
};

/// Interpolation and relative forms shared by both rotation mixins, over Decoder::value (the
/// rotation of one key).
template <class Decoder>
struct SRotationForms : SNodeRotation
{
    static void keyValue(const SAnimationAccessor& acc, int key, core::quaternion& out)
    {
        out = Decoder::value(acc, key);
    }
    static void relative(const SAnimationAccessor& acc, int refKey, int key0, int key1, core::f32 f,
                         core::quaternion& out)
    {
        out = compose(slerp(Decoder::value(acc, key0), Decoder::value(acc, key1), f),
                      conjugate(Decoder::value(acc, refKey)));
    }
    static void delta(const SAnimationAccessor& acc, int fromKey, int toKey, core::quaternion& out)
    {
        out = compose(Decoder::value(acc, toKey), conjugate(Decoder::value(acc, fromKey)));
    }
};

/// Four components X, Y, Z, W per key, not normalised.
template <class K>
struct CSceneNodeQuaternionMixin : SRotationForms<CSceneNodeQuaternionMixin<K>>
{
    static core::quaternion value(const SAnimationAccessor& acc, int key)
    {
        const K* keys = static_cast<const K*>(acc.getOutput(0));
        return core::quaternion(
            decodeKey(acc, keys, key * 4, 0), decodeKey(acc, keys, key * 4 + 1, 1),
            decodeKey(acc, keys, key * 4 + 2, 2), decodeKey(acc, keys, key * 4 + 3, 3));
    }
    /// The weighted blend of the two keys with weights 1 − f and f.
    static void interpolated(const SAnimationAccessor& acc, int key0, int key1, core::f32 f,
                             core::quaternion& out)
    {
        const core::quaternion values[2] = {value(acc, key0), value(acc, key1)};
        const core::f32 weights[2] = {1.0f - f, f};
        out = blendRotations(values, weights, 2);
    }
};

/// One angle in radians per key about the default value's first three floats. A channel
/// without a default value has no axis and gives the identity.
template <class K>
struct CSceneNodeQuaternionAngleMixin : SRotationForms<CSceneNodeQuaternionAngleMixin<K>>
{
    static core::f32 angle(const SAnimationAccessor& acc, int key)
    {
        return decodeKey(acc, static_cast<const K*>(acc.getOutput(0)), key, 0);
    }
    static core::quaternion rotation(const SAnimationAccessor& acc, core::f32 a)
    {
        if (!acc.hasDefaultValue())
        {
            return core::quaternion();
        }
        core::vector3df axis;
        std::memcpy(&axis, acc.getDefaultValue(), sizeof(axis));
        return angleRotation(axis, a);
    }
    static core::quaternion value(const SAnimationAccessor& acc, int key)
    {
        return rotation(acc, angle(acc, key));
    }
    /// The angle is interpolated linearly, then turned into a rotation.
    static void interpolated(const SAnimationAccessor& acc, int key0, int key1, core::f32 f,
                             core::quaternion& out)
    {
        const core::f32 a = angle(acc, key0);
        out = rotation(acc, a + f * (angle(acc, key1) - a));
    }
};

}  // namespace ferrix::collada::animation_track
