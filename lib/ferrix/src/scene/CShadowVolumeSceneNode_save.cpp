// The "STSV" export: the used volumes as one indexed triangle list in world space, every
// multi-byte value in the byte order asked for.
#include "ferrix/io/IWriteFile.h"
#include "ferrix/os/Printer.h"
#include "scene/CShadowVolumeSceneNode.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ferrix::scene
{

namespace
{

constexpr char MAGIC[4] = {'S', 'T', 'S', 'V'};
constexpr core::u16 BYTE_ORDER_MARK = 0x1234;
constexpr core::u32 MAX_EXPORT = 65536;

/// Appends values in one byte order.
class CByteWriter
{
public:
    explicit CByteWriter(bool bigEndian) : m_bigEndian(bigEndian) {}

    void bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const core::u8*>(data);
        m_data.insert(m_data.end(), p, p + size);
    }
    template <class T>
    void value(T v)
    {
        core::u8 raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        if (m_bigEndian)
        {
            std::reverse(raw, raw + sizeof(T));
        }
        bytes(raw, sizeof(T));
    }
    const std::vector<core::u8>& data() const { return m_data; }

private:
    bool m_bigEndian;
    std::vector<core::u8> m_data;
};

}  // namespace

core::s32 CShadowVolumeSceneNode::save(const char* fileName, bool write,
                                       const core::matrix4& matrix)
{
    const boost::intrusive_ptr<io::IWriteFile> file = io::createWriteFile(fileName, false);
    if (!file)
    {
        os::Printer::log("shadow volume: cannot create", fileName != nullptr ? fileName : "",
                         ELL_ERROR);
        return 0;
    }
    return save(file.get(), write, matrix, os::EEN_NATIVE);
}

core::s32 CShadowVolumeSceneNode::save(io::IWriteFile* file, bool write,
                                       const core::matrix4& matrix, os::E_ENDIAN endian)
{
    if (!write || file == nullptr)
    {
        return 0;
    }
    updateShadowVolumes();

    core::u32 slotTotal = 0;
    core::u32 indexTotal = 0;
    for (core::u32 i = 0; i < m_usedCount; ++i)
    {
        slotTotal += m_volumes[i].VertexSlotCount;
        indexTotal += m_volumes[i].IndexCount;
    }
    if (slotTotal > MAX_EXPORT || indexTotal > MAX_EXPORT)
    {
        os::Printer::log("shadow volume: too many vertices or indices to export", ELL_ERROR);
        return 0;
    }

    // Slots in order of first reference; equal slots of different volumes are different.
    std::vector<core::s32> listed(slotTotal, -1);
    std::vector<core::vector3df> vertices;
    std::vector<core::u16> indices;
    core::u32 base = 0;
    for (core::u32 i = 0; i < m_usedCount; ++i)
    {
        const SShadowVolume& volume = m_volumes[i];
        for (core::u32 k = 0; k < volume.IndexCount; ++k)
        {
            const core::u32 slot = base + volume.Indices[k];
            if (listed[slot] < 0)
            {
                listed[slot] = static_cast<core::s32>(vertices.size());
                vertices.push_back(volume.Vertices[volume.Indices[k]]);
            }
            indices.push_back(static_cast<core::u16>(listed[slot]));
        }
        base += volume.VertexSlotCount;
    }

    const core::matrix4 place =
        getParent() != nullptr ? getParent()->getAbsoluteTransformation() : matrix;
    CByteWriter out(endian == os::EEN_BIG);
    out.bytes(MAGIC, sizeof(MAGIC));
    out.value(BYTE_ORDER_MARK);
    out.value(static_cast<core::u8>(m_caps ? 1 : 0));
    for (const core::f32 v : {m_box.minEdge.x, m_box.minEdge.y, m_box.minEdge.z, m_box.maxEdge.x,
                              m_box.maxEdge.y, m_box.maxEdge.z})
    {
        out.value(v);
    }
    out.value(static_cast<core::u32>(vertices.size()));
    for (const core::vector3df& v : vertices)
    {
        out.value(place[0] * v.x + place[4] * v.y + place[8] * v.z + place[12]);
        out.value(place[1] * v.x + place[5] * v.y + place[9] * v.z + place[13]);
        out.value(place[2] * v.x + place[6] * v.y + place[10] * v.z + place[14]);
    }
    out.value(static_cast<core::u32>(indices.size()));
    for (const core::u16 index : indices)
    {
        out.value(index);
    }
    out.value(static_cast<core::u16>(0));
    out.value(static_cast<core::u16>(vertices.size() & 0xFFFFu));
    const core::s32 written =
        file->write(out.data().data(), static_cast<core::u32>(out.data().size()));
    return written > 0 ? written : 0;
}

}  // namespace ferrix::scene
