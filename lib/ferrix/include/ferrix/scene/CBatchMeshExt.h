#pragma once

#include "ferrix/scene/CBatchMesh.h"

#include <cstring>
#include <type_traits>

namespace ferrix::scene
{

/// A batch mesh whose segments carry one trivially copyable T each (null or zero until set).
/// The values live in memory only: the archive neither writes nor reads them. Held through
/// boost::intrusive_ptr; main thread only.
template <class T>
class CBatchMeshExt : public CBatchMesh
{
    static_assert(std::is_trivially_copyable_v<T>, "segment data is copied as bytes");

public:
    CBatchMeshExt() : CBatchMesh(SEGMENT_RECORD_SIZE + static_cast<core::u32>(sizeof(T))) {}

    /// The value of segment id; a zero value for an unknown id.
    T getSegmentValue(core::u32 id) const
    {
        T value{};
        if (const core::u8* extra = const_cast<CBatchMeshExt*>(this)->getSegmentExtraData(id))
        {
            std::memcpy(&value, extra, sizeof(T));
        }
        return value;
    }
    /// Stores value for segment id; false for an unknown id.
    bool setSegmentValue(core::u32 id, const T& value)
    {
        core::u8* extra = getSegmentExtraData(id);
        if (extra == nullptr)
        {
            return false;
        }
        std::memcpy(extra, &value, sizeof(T));
        return true;
    }
};

}  // namespace ferrix::scene
