#pragma once

#include "ferrix/collada/animation_track/CApplyValueEx.h"
#include "ferrix/scene/ISceneNode.h"

#include <cstring>

// Mixins of the node position and scale tracks: decode keys of storage K (char, short, float)
// into vectors and write them into a scene node. The applicator info is not used.

namespace ferrix::collada::animation_track
{

/// The node property a track writes: relative position or relative scale.
struct SNodePosition
{
    static void set(void* node, const core::vector3df& v, CApplicatorInfo*)
    {
        static_cast<scene::ISceneNode*>(node)->setPosition(v);
    }
    static void get(void* node, core::vector3df& out)
    {
        out = static_cast<scene::ISceneNode*>(node)->getPosition();
    }
};

struct SNodeScale
{
    static void set(void* node, const core::vector3df& v, CApplicatorInfo*)
    {
        static_cast<scene::ISceneNode*>(node)->setScale(v);
    }
    static void get(void* node, core::vector3df& out)
    {
        out = static_cast<scene::ISceneNode*>(node)->getScale();
    }
};

/// Whole vectors, three components per key.
template <class Property, class K>
struct CSceneNodeVectorMixin : Property
{
    static core::vector3df value(const SAnimationAccessor& acc, int key)
    {
        const K* keys = static_cast<const K*>(acc.getOutput(0));
        return core::vector3df(decodeKey(acc, keys, key * 3, 0),
                               decodeKey(acc, keys, key * 3 + 1, 1),
                               decodeKey(acc, keys, key * 3 + 2, 2));
    }
    static void keyValue(const SAnimationAccessor& acc, int key, core::vector3df& out)
    {
        out = value(acc, key);
    }
    static void interpolated(const SAnimationAccessor& acc, int key0, int key1, core::f32 f,
                             core::vector3df& out)
    {
        out = core::vector3df() + value(acc, key0) * (1.0f - f) + value(acc, key1) * f;
    }
    static void relative(const SAnimationAccessor& acc, int refKey, int key0, int key1, core::f32 f,
                         core::vector3df& out)
    {
        const core::vector3df a = value(acc, key0);
        out = a + (value(acc, key1) - a) * f - value(acc, refKey);
    }
    static void delta(const SAnimationAccessor& acc, int fromKey, int toKey, core::vector3df& out)
    {
        out = value(acc, toKey) - value(acc, fromKey);
    }
};

/// The property an axis decoder belongs to.
template <class Property, class K>
struct SAxisDecoder
{
    using NodeProperty = Property;
};

/// One axis, one component per key decoded with the first scale and offset; the result is the
/// default vector with the axis replaced, or only the axis when the animation has no default.
template <class Decoder, int Axis, class K>
struct CSceneNodeComponentMixin : Decoder::NodeProperty
{
    static core::f32 value(const SAnimationAccessor& acc, int key)
    {
        return decodeKey(acc, static_cast<const K*>(acc.getOutput(0)), key, 0);
    }
    static void place(const SAnimationAccessor& acc, core::f32 s, core::vector3df& out)
    {
        if (acc.hasDefaultValue())
        {
            std::memcpy(&out, acc.getDefaultValue(), sizeof(out));
        }
        (Axis == 0 ? out.x : Axis == 1 ? out.y : out.z) = s;
    }
    static void keyValue(const SAnimationAccessor& acc, int key, core::vector3df& out)
    {
        place(acc, value(acc, key), out);
    }
    static void interpolated(const SAnimationAccessor& acc, int key0, int key1, core::f32 f,
                             core::vector3df& out)
    {
        const core::f32 a = value(acc, key0);
        place(acc, a + f * (value(acc, key1) - a), out);
    }
    static void relative(const SAnimationAccessor& acc, int refKey, int key0, int key1, core::f32 f,
                         core::vector3df& out)
    {
        const core::f32 r = value(acc, refKey);
        const core::f32 d1 = value(acc, key0) - r;
        const core::f32 d2 = value(acc, key1) - r;
        place(acc, d1 + f * (d2 - d1), out);
    }
    static void delta(const SAnimationAccessor& acc, int fromKey, int toKey, core::vector3df& out)
    {
        place(acc, value(acc, toKey) - value(acc, fromKey), out);
    }
};

template <class K>
using CSceneNodePositionMixin = CSceneNodeVectorMixin<SNodePosition, K>;
template <class K>
using CSceneNodeScaleMixin = CSceneNodeVectorMixin<SNodeScale, K>;
template <class K>
using CSceneNodePositionXEx = SAxisDecoder<SNodePosition, K>;
template <class K>
using CSceneNodePositionYEx = SAxisDecoder<SNodePosition, K>;
template <class K>
using CSceneNodePositionZEx = SAxisDecoder<SNodePosition, K>;
template <class K>
using CSceneNodeScaleXEx = SAxisDecoder<SNodeScale, K>;
template <class K>
using CSceneNodeScaleYEx = SAxisDecoder<SNodeScale, K>;
template <class K>
using CSceneNodeScaleZEx = SAxisDecoder<SNodeScale, K>;
template <class Decoder, int Axis, class K>
using CSceneNodePositionComponentMixin = CSceneNodeComponentMixin<Decoder, Axis, K>;
template <class Decoder, int Axis, class K>
using CSceneNodeScaleComponentMixin = CSceneNodeComponentMixin<Decoder, Axis, K>;

}  // namespace ferrix::collada::animation_track
