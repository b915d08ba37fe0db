#pragma once

#include "ferrix/core/types.h"

namespace ferrix::collada
{
class CAnimationTrackEx;
}

namespace ferrix::collada::animation_track
{

/// How an animation stores its key values.
enum E_KEY_STORAGE
{
    EKS_CHAR = 0,
    EKS_SHORT = 1,
    EKS_FLOAT = 2,
    /// Tracks whose behaviour does not depend on the storage.
    EKS_ANY = 3
};

/// What a track applies its values to.
enum E_TRACK_KIND
{
    ETK_POSITION,
    ETK_POSITION_X,
    ETK_POSITION_Y,
    ETK_POSITION_Z,
    ETK_QUATERNION,
    ETK_QUATERNION_ANGLE,
    ETK_SCALE,
    ETK_SCALE_X,
    ETK_SCALE_Y,
    ETK_SCALE_Z,
    ETK_WEIGHT,
    ETK_LIGHT_COLOR,
    ETK_VISIBILITY,
    ETK_FLOAT,
    ETK_VECTOR3D,
    ETK_TEXTURE_TRANSFORM,
    ETK_MATERIAL_COLOR,
    ETK_MATERIAL_FLOAT,
    ETK_COUNT
};

/// A shared, stateless animation track: one object per kind, key storage and (for material
/// parameters) component layout, handed out by the getters below and alive until exit.
class ITrack
{
public:
    ITrack(E_TRACK_KIND kind, E_KEY_STORAGE storage, core::u32 componentCount,
           core::s32 componentIndex)
        : m_kind(kind),
          m_storage(storage),
          m_componentCount(componentCount),
          m_componentIndex(componentIndex)
    {
    }
    ITrack(const ITrack&) = delete;
    ITrack& operator=(const ITrack&) = delete;

    E_TRACK_KIND getKind() const { return m_kind; }
    E_KEY_STORAGE getKeyStorage() const { return m_storage; }
    /// Components of the applied value (material parameters), else 0.
    core::u32 getComponentCount() const { return m_componentCount; }
    /// The component written, or -1 for the whole value.
    core::s32 getComponentIndex() const { return m_componentIndex; }

private:
    E_TRACK_KIND m_kind;
    E_KEY_STORAGE m_storage;
    core::u32 m_componentCount;
    core::s32 m_componentIndex;
};

/// The node track of kind (ETK_POSITION to ETK_SCALE_Z) for keys stored as storage, or null for
/// another kind or storage (EKS_ANY included).
const ITrack* getNodeTrack(E_TRACK_KIND kind, E_KEY_STORAGE storage);
/// The one track of a storage-independent kind (ETK_WEIGHT to ETK_TEXTURE_TRANSFORM), or null.
const ITrack* getFixedTrack(E_TRACK_KIND kind);
/// A material-parameter track: colour values of 3 or 4 components or float values of 1 to 4,
/// writing component componentIndex or the whole value (-1); null for any other layout.
const ITrack* getMaterialTrack(E_TRACK_KIND kind, core::u32 componentCount,
                               core::s32 componentIndex);

/// The shared object that evaluates animations of track, or null for null or a kind that is not
/// played.
const CAnimationTrackEx* getTrackEx(const ITrack* track);

}  // namespace ferrix::collada::animation_track
