#include "SSkinData.h"

#include "collada/readOnDemand.h"
#include "ferrix/collada/SSkin.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"

#include <cstring>

// A skin record is read once, when its mesh is built. Everything the techniques read per
// frame is copied out of the image here and checked, so a hostile file cannot make the
// per-vertex loops read past an array: the influence records are copied whole (in files read on
// demand, read from the file into the copy) and every used joint index is brought below the
// joint count.

namespace ferrix::collada
{

namespace
{

constexpr core::u32 MATRIX_FLOATS = 16;
constexpr core::u32 BOX_FLOATS = 6;

/// Clears the influences whose joint index is past jointCount; returns how many were cleared.
/// Counts the vertices without any weight in zeroWeights.
core::u32 checkInfluences(SSkinData& data, core::u32 vertexCount, core::u32& zeroWeights)
{
    core::u32 cleared = 0;
    for (core::u32 v = 0; v < vertexCount; ++v)
    {
        core::u8* record = data.Influences.data() + static_cast<std::size_t>(v) * data.RecordSize;
        core::f32 sum = 0.0f;
        for (core::u32 k = 0; k < data.MaxInfluences; ++k)
        {
            core::f32 weight = 0.0f;
            std::memcpy(&weight, record + 4 + 4 * k, sizeof weight);
            if (record[k] >= data.getJointCount())
            {
                // The joint does not exist: the vertex keeps its other joints.
                record[k] = 0;
                weight = 0.0f;
                std::memcpy(record + 4 + 4 * k, &weight, sizeof weight);
                ++cleared;
            }
            sum += weight;
        }
        zeroWeights += sum == 0.0f ? 1u : 0u;
    }
    return cleared;
}

/// Reads the influence block of skin from the file called fileName into out, its first bytes
/// bytes; the data, or null when the record or the block lies outside the file.
const void* readOnDemandInfluences(const res::File& file, const char* fileName, const SSkin& skin,
                                   core::u64 bytes, std::vector<core::u8>& out)
{
    const res::onDemandPointer* block =
        file.get(pointer<res::onDemandPointer>{skin.Influences.Word});
    if (block == nullptr || block->Size < bytes)
    {
        return nullptr;
    }
    const boost::intrusive_ptr<io::IReadFile> source = reopenSceneFile(fileName);
    out.resize(static_cast<std::size_t>(bytes));
    if (!source ||
        !readFileRange(*source, block->Offset, static_cast<core::u32>(bytes), out.data()))
    {
        out.clear();
        return nullptr;
    }
    return out.data();
}

}  // namespace

bool readSkinRecord(const res::File& file, const char* fileName, const char* id, const SSkin& skin,
                    core::u32 vertexCount, bool onDemand, SSkinData& data)
{
    data.Id = id != nullptr ? id : "";
    const core::u32 joints = skin.JointCount;
    const core::u32 n = skin.MaxInfluences;
    if (n == 0 || n > SSkinData::MAX_INFLUENCES)
    {
        os::Printer::logf(ELL_ERROR, "%s: skin %s: %u influences per vertex refused (1 to %u)",
                          fileName, data.Id, n, SSkinData::MAX_INFLUENCES);
        return false;
    }
    const auto* matrices = static_cast<const core::f32*>(file.resolve(
        skin.InverseBindMatrices.Word, static_cast<core::u64>(joints) * MATRIX_FLOATS * 4, 4));
    const auto* names = static_cast<const pointer<char>*>(
        file.resolve(skin.Joints.Word, static_cast<core::u64>(joints) * 4, 4));
    data.MaxInfluences = static_cast<core::u8>(n);
    data.RecordSize = 4 + 4 * n;
    const core::u64 influenceBytes = static_cast<core::u64>(vertexCount) * data.RecordSize;
    const void* influences =
        onDemand ? readOnDemandInfluences(file, fileName, skin, influenceBytes, data.Influences)
                 : file.resolve(skin.Influences.Word, influenceBytes, 4);
    if (joints == 0 || matrices == nullptr || names == nullptr ||
        (influences == nullptr && vertexCount != 0))
    {
        os::Printer::logf(ELL_ERROR,
                          "%s: skin %s: joints, inverse bind matrices or influences of %u "
                          "vertices lie outside the file",
                          fileName, data.Id, vertexCount);
        return false;
    }
    data.InverseBindMatrices.assign(joints, core::matrix4(core::matrix4::EM4CONST_NOTHING));
    data.JointNames.resize(joints);
    for (core::u32 j = 0; j < joints; ++j)
    {
        data.InverseBindMatrices[j].setM(matrices + static_cast<std::size_t>(j) * MATRIX_FLOATS);
        const char* name = file.getString(names[j]);
        data.JointNames[j] = name != nullptr ? name : "";
    }
    data.BindShapeMatrix.setM(skin.BindShapeMatrix);
    const auto* boxes = static_cast<const core::f32*>(
        file.resolve(skin.Boxes.Word, static_cast<core::u64>(skin.BoxCount) * BOX_FLOATS * 4, 4));
    if (skin.BoxCount == joints && boxes != nullptr)
    {
        for (core::u32 j = 0; j < joints; ++j)
        {
            const core::f32* b = boxes + static_cast<std::size_t>(j) * BOX_FLOATS;
            data.JointBoxes.emplace_back(b[0], b[1], b[2], b[3], b[4], b[5]);
        }
    }
    if (!onDemand)
    {
        const auto* bytes = static_cast<const core::u8*>(influences);
        data.Influences.assign(bytes, bytes + (bytes != nullptr ? influenceBytes : 0));
    }
    core::u32 zeroWeights = 0;
    const core::u32 cleared = checkInfluences(data, vertexCount, zeroWeights);
    if (cleared != 0)
    {
        os::Printer::logf(ELL_WARNING,
                          "%s: skin %s: %u influences name joints past the %u joints, ignored",
                          fileName, data.Id, cleared, joints);
    }
    if (zeroWeights != 0)
    {
        os::Printer::logf(ELL_WARNING,
                          "%s: skin %s: %u vertices have no weight and collapse to the origin",
                          fileName, data.Id, zeroWeights);
    }
    return true;
}

}  // namespace ferrix::collada
