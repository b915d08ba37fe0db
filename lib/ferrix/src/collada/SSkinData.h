#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/types.h"

#include <vector>

namespace ferrix::res
{
class File;
}  // namespace ferrix::res

namespace ferrix::collada
{

struct SSkin;

/// The checked host view of a skin record: what the skinning techniques read each frame.
struct SSkinData
{
    /// Largest number of influences an influence record holds.
    static constexpr core::u32 MAX_INFLUENCES = 4;

    /// The controller's id, for log lines.
    const char* Id = "";
    std::vector<core::matrix4> InverseBindMatrices;
    core::matrix4 BindShapeMatrix;
    /// One scope id per joint (never null: an unreadable one is the empty string).
    std::vector<const char*> JointNames;
    /// Per joint its box in joint space; empty when the record has none.
    std::vector<core::aabbox3df> JointBoxes;
    /// N: weights per influence record (1 to 4).
    core::u8 MaxInfluences = 1;
    /// Bytes per influence record: 4 + 4 N.
    core::u32 RecordSize = 8;
    /// Influence records, one per source vertex, checked: every used joint index is below the
    /// joint count.
    std::vector<core::u8> Influences;

    core::u32 getJointCount() const { return static_cast<core::u32>(JointNames.size()); }
};

/// Fills data from skin, a record of file, for a source of vertexCount vertices; with onDemand
/// the influences are read from the file called fileName through their on-demand record. False
/// (logged with file and id) when the record cannot be used: no joints, matrices or influences
/// outside the file, or more than four influences per vertex. Joint indices past the joints are
/// cleared with their weight, and vertices whose weights sum to 0 are counted; both are logged
/// once.
[[nodiscard]] bool readSkinRecord(const res::File& file, const char* fileName, const char* id,
                                  const SSkin& skin, core::u32 vertexCount, bool onDemand,
                                  SSkinData& data);

}  // namespace ferrix::collada
