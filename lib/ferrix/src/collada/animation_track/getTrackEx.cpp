#include "ferrix/collada/animation_track/CLightColorMixin.h"
#include "ferrix/collada/animation_track/CMaterialMixin.h"
#include "ferrix/collada/animation_track/CSceneNodeMixins.h"
#include "ferrix/collada/animation_track/CSceneNodeQuaternionMixins.h"
#include "ferrix/collada/animation_track/CTextureTransformEx.h"
#include "ferrix/collada/animation_track/CValueTracks.h"
#include "ferrix/collada/animation_track/CVirtualEx.h"
#include "ferrix/collada/animation_track/ITrack.h"

namespace ferrix::collada::animation_track
{

namespace
{

template <class V, class M>
const CAnimationTrackEx* instance()
{
    return &CVirtualEx<CApplyValueEx<V, M>>::getInstance();
}

template <class K>
const CAnimationTrackEx* nodeTrack(E_TRACK_KIND kind)
{
    using core::quaternion;
    using core::vector3df;
    switch (kind)
    {
        case ETK_POSITION:
            return instance<vector3df, CSceneNodePositionMixin<K>>();
        case ETK_POSITION_X:
            return instance<vector3df,
                            CSceneNodePositionComponentMixin<CSceneNodePositionXEx<K>, 0, K>>();
        case ETK_POSITION_Y:
            return instance<vector3df,
                            CSceneNodePositionComponentMixin<CSceneNodePositionYEx<K>, 1, K>>();
        case ETK_POSITION_Z:
            return instance<vector3df,
                            CSceneNodePositionComponentMixin<CSceneNodePositionZEx<K>, 2, K>>();
        case ETK_QUATERNION:
            return instance<quaternion, CSceneNodeQuaternionMixin<K>>();
        case ETK_QUATERNION_ANGLE:
            return instance<quaternion, CSceneNodeQuaternionAngleMixin<K>>();
        case ETK_SCALE:
            return instance<vector3df, CSceneNodeScaleMixin<K>>();
        case ETK_SCALE_X:
            return instance<vector3df,
                            CSceneNodeScaleComponentMixin<CSceneNodeScaleXEx<K>, 0, K>>();
        case ETK_SCALE_Y:
            return instance<vector3df,
                            CSceneNodeScaleComponentMixin<CSceneNodeScaleYEx<K>, 1, K>>();
        case ETK_SCALE_Z:
            return instance<vector3df,
                            CSceneNodeScaleComponentMixin<CSceneNodeScaleZEx<K>, 2, K>>();
        default:
            return nullptr;
    }
}

template <int N, int C>
const CAnimationTrackEx* colourTrack()
{
    return instance<SColorBytes<N>, CMaterialColorMixin<N, C>>();
}

template <int N, int C>
const CAnimationTrackEx* floatTrack()
{
    return instance<std::array<core::f32, N>, CMaterialFloatMixin<N, C>>();
}

/// The tracks of one N-float parameter: the whole value, then components 0 to N - 1.
template <int N>
const CAnimationTrackEx* floatTrack(core::s32 component)
{
    switch (component)
    {
        case -1:
            return floatTrack<N, -1>();
        case 0:
            return floatTrack<N, 0>();
        case 1:
            return floatTrack<N, 1>();
        case 2:
            if constexpr (N > 2)
            {
                return floatTrack<N, 2>();
            }
            return nullptr;
        case 3:
            if constexpr (N > 3)
            {
                return floatTrack<N, 3>();
            }
            return nullptr;
        default:
            return nullptr;
    }
}

const CAnimationTrackEx* materialTrack(const ITrack& track)
{
    const core::s32 component = track.getComponentIndex();
    if (track.getKind() == ETK_MATERIAL_COLOR)
    {
        if (track.getComponentCount() == 3)
        {
            return component < 0 ? colourTrack<3, -1>() : nullptr;
        }
        switch (component)
        {
            case -1:
                return colourTrack<4, -1>();
            case 0:
                return colourTrack<4, 0>();
            case 1:
                return colourTrack<4, 1>();
            case 2:
                return colourTrack<4, 2>();
            default:
                return colourTrack<4, 3>();
        }
    }
    switch (track.getComponentCount())
    {
        case 1:
            return component < 0 ? floatTrack<1, -1>() : nullptr;
        case 2:
            return floatTrack<2>(component);
        case 3:
            return floatTrack<3>(component);
        default:
            return floatTrack<4>(component);
    }
}

}  // namespace

const CAnimationTrackEx* getTrackEx(const ITrack* track)
{
    if (track == nullptr)
    {
        return nullptr;
    }
    switch (track->getKind())
    {
        case ETK_LIGHT_COLOR:
            return instance<SColorBytes<3>, CLightColorMixin<unsigned char>>();
        case ETK_WEIGHT:
            return &CWeightEx::getInstance();
        case ETK_VISIBILITY:
            return &CVisibilityEx::getInstance();
        case ETK_FLOAT:
            return &CFloatEx::getInstance();
        case ETK_VECTOR3D:
            return &CVector3dEx::getInstance();
        case ETK_TEXTURE_TRANSFORM:
            return &CTextureTransformEx::getInstance();
        case ETK_MATERIAL_COLOR:
        case ETK_MATERIAL_FLOAT:
            return materialTrack(*track);
        default:
            break;
    }
    switch (track->getKeyStorage())
    {
        case EKS_CHAR:
            return nodeTrack<char>(track->getKind());
        case EKS_SHORT:
            return nodeTrack<short>(track->getKind());
        case EKS_FLOAT:
            return nodeTrack<float>(track->getKind());
        default:
            return nullptr;
    }
}

}  // namespace ferrix::collada::animation_track
