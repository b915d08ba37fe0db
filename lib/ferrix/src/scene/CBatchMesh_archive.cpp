#include "ferrix/io/IReadFile.h"
#include "ferrix/io/IWriteFile.h"
#include "ferrix/io/meshBufferFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/memory/mathPools.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CBatchMesh.h"
#include "ferrix/video/CDriverBinding.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "io/CMemoryWriteFile.h"
#include "io/CZipReader.h"
#include "io/CZipWriter.h"

#include <cstring>
#include <new>

// Design note: every member is read through its own read file with checked reads; counts are
// compared with the member sizes before anything is allocated, and ranges with the loaded mesh
// buffers before a segment is kept. A failed load leaves the mesh empty.

namespace ferrix::scene
{

namespace
{

constexpr core::u32 HEADER_SIZE = 44;
constexpr core::u32 TABLE_ENTRY_SIZE = 8;
constexpr core::u32 BATCH_RECORD_SIZE = 12;
constexpr core::u32 SEGMENT_RECORD_BYTES = 49;
constexpr core::u32 ATTRIBUTE_TABLE_SIZE = 30;
constexpr core::u32 MAX_SLOTS = 0xFFFF;

// ---- Writing ----

template <class T>
T swapped(T value, bool swap)
{
    if (swap)
    {
        core::u8 bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i)
        {
            const core::u8 keep = bytes[i];
            bytes[i] = bytes[sizeof(T) - 1 - i];
            bytes[sizeof(T) - 1 - i] = keep;
        }
        std::memcpy(&value, bytes, sizeof(T));
    }
    return value;
}

/// Appends values to a write file, byte-swapped when asked; ok turns false at a short write.
struct SWriter
{
    io::IWriteFile& File;
    bool Swap;
    bool Ok = true;

    template <class T>
    void put(T value)
    {
        value = swapped(value, Swap);
        bytes(&value, sizeof(T));
    }
    void bytes(const void* data, core::u32 count)
    {
        Ok = Ok && (count == 0 || File.write(data, count) == static_cast<core::s32>(count));
    }
    void box(const core::aabbox3df& b)
    {
        put(b.minEdge.x);
        put(b.minEdge.y);
        put(b.minEdge.z);
        put(b.maxEdge.x);
        put(b.maxEdge.y);
        put(b.maxEdge.z);
    }
};

// ---- Reading ----

/// Reads values from a read file, byte-swapped when asked; ok turns false at a short read.
struct SReader
{
    io::IReadFile& File;
    bool Swap;
    bool Ok = true;

    template <class T>
    T get()
    {
        T value{};
        bytes(&value, sizeof(T));
        return Ok ? swapped(value, Swap) : T{};
    }
    void bytes(void* data, core::u32 count)
    {
        Ok = Ok && (count == 0 || File.read(data, count) == static_cast<core::s32>(count));
    }
    core::aabbox3df box()
    {
        core::aabbox3df b;
        b.minEdge.x = get<core::f32>();
        b.minEdge.y = get<core::f32>();
        b.minEdge.z = get<core::f32>();
        b.maxEdge.x = get<core::f32>();
        b.maxEdge.y = get<core::f32>();
        b.maxEdge.z = get<core::f32>();
        return b;
    }
};

/// Passes of every technique of material's renderer; 0 without one.
core::u32 attributeSlotCount(const boost::intrusive_ptr<video::CMaterial>& material)
{
    const video::CMaterialRenderer* renderer = material ? material->getRenderer().get() : nullptr;
    core::u32 slots = 0;
    for (core::u8 t = 0; renderer != nullptr && t < renderer->getTechniqueCount(); ++t)
    {
        slots += renderer->getPassCount(t);
    }
    return slots;
}

/// A read file of member name of zip, or null (logged).
boost::intrusive_ptr<io::IReadFile> openMember(io::CZipReader& zip, const char* name)
{
    boost::intrusive_ptr<io::IReadFile> member = zip.openFile(name);
    if (member == nullptr)
    {
        os::Printer::log("batch mesh archive: missing member", name, ELL_ERROR);
    }
    return member;
}

bool fail(const char* reason)
{
    os::Printer::log("batch mesh archive:", reason, ELL_ERROR);
    return false;
}

}  // namespace

bool CBatchMesh::saveSegmentExtraData(const core::u8*, io::IWriteFile*, bool) const
{
    return true;
}

bool CBatchMesh::loadSegmentExtraData(core::u8*, io::IReadFile*, bool)
{
    return true;
}

bool CBatchMesh::save(io::IWriteFile* file, video::IVideoDriver*, os::E_ENDIAN order, bool,
                      bool streamingInfo) const
{
    if (file == nullptr)
    {
        return fail("no file");
    }
    const bool swap = order == os::EEN_BIG;
    const core::u32 segmentCount = getSegmentCount();
    const core::u32 batchCount = getBatchCount();

    io::CMemoryWriteFile header(HEADER_SIZE);
    SWriter h{header, swap};
    h.bytes("BAT", 3);
    h.put(static_cast<core::u8>(order == os::EEN_LITTLE ? 0 : order));
    h.box(m_staticBox);
    h.put(m_dynamicBatchCount);
    h.put(batchCount);
    h.put(segmentCount);
    h.put(m_segmentStride);

    io::CMemoryWriteFile table(segmentCount * TABLE_ENTRY_SIZE);
    SWriter t{table, swap};
    for (const SSegmentInfo& info : m_segmentTable)
    {
        t.put(info.Batch);
        t.put(info.Position);
    }

    io::CMemoryWriteFile streaming(segmentCount * TABLE_ENTRY_SIZE);
    io::CMemoryWriteFile batchInfo(batchCount * BATCH_RECORD_SIZE);
    io::CMemoryWriteFile segmentsInfo(segmentCount * m_segmentStride);
    io::CMemoryWriteFile batchData(batchCount * 200);
    SWriter st{streaming, false};
    SWriter b{batchInfo, swap};
    SWriter s{segmentsInfo, swap};
    for (core::u32 index = 0; index < batchCount; ++index)
    {
        const SBatch& batch = m_batches[index];
        if (!batch.MeshBuffer || !batch.MeshBuffer->Streams)
        {
            return fail("a batch has no mesh buffer");
        }
        const core::u32 blockStart = static_cast<core::u32>(batchData.getPos());
        unsigned long vertexHeader = 0;
        unsigned long primitiveHeader = 0;
        if (!io::save(*batch.MeshBuffer, &batchData, swap, &vertexHeader, &primitiveHeader))
        {
            return fail("a mesh buffer could not be written");
        }
        const core::u32 stride = io::getVertexStreamsStride(*batch.MeshBuffer->Streams);
        const core::u32 vertexData = blockStart + static_cast<core::u32>(vertexHeader);
        const core::u32 indexData = vertexData +
                                    batch.MeshBuffer->Streams->getVertexCount() * stride +
                                    static_cast<core::u32>(primitiveHeader);
        const core::u32 indexSize = video::getIndexTypeSize(batch.MeshBuffer->Primitives.IndexType);

        const core::u32 slots = attributeSlotCount(batch.Material);
        b.bytes("ABAT", 4);
        b.put(static_cast<core::u16>(batch.EndSegment - batch.FirstSegment));
        b.put(batch.StaticSegmentCount);
        b.put(static_cast<core::u16>(slots * ATTRIBUTE_TABLE_SIZE));
        b.put(static_cast<core::u16>(index));
        for (core::u32 slot = 0; slot < slots; ++slot)
        {
            const video::CVertexAttributeMap* map =
                batch.AttributeMap ? batch.AttributeMap->get(slot) : nullptr;
            core::u8 none[ATTRIBUTE_TABLE_SIZE];
            std::memset(none, 0xFF, sizeof(none));
            b.bytes(map != nullptr ? map->Map : none, ATTRIBUTE_TABLE_SIZE);
        }
        for (core::u32 slot = batch.FirstSegment; slot < batch.EndSegment; ++slot)
        {
            const SSegment& segment = *getSlot(slot);
            s.put(segment.Id);
            s.box(segment.Box != nullptr ? *segment.Box : core::aabbox3df());
            s.put(segment.IndexStart);
            s.put(segment.IndexEnd);
            s.put(segment.IndexLimit);
            s.put(segment.Visible);
            s.put(segment.RenderingLayer);
            s.put(segment.VertexStart);
            s.put(segment.VertexEnd);
            s.put(segment.VertexLimit);
            s.Ok = s.Ok && saveSegmentExtraData(
                               const_cast<CBatchMesh*>(this)->getSegmentExtraData(segment.Id),
                               &segmentsInfo, swap);
            st.put(vertexData + segment.VertexStart * stride);
            st.put(indexData + segment.IndexStart * indexSize);
        }
    }
    if (!h.Ok || !t.Ok || !st.Ok || !b.Ok || !s.Ok)
    {
        return fail("a member could not be written");
    }
    // Finishing writes the archive's directory; a file that took fewer bytes fails the save.
    const boost::intrusive_ptr<io::CZipWriter> zip =
        adopt(new (memory::EMH_DEFAULT) io::CZipWriter(file));
    bool ok = zip->addNewFile("header.bin", header.getBuffer(), header.getBufferSize()) &&
              zip->addNewFile("segments_table.bin", table.getBuffer(), table.getBufferSize());
    if (ok && streamingInfo)
    {
        ok = zip->addNewFile("segment_streaming_info.bin", streaming.getBuffer(),
                             streaming.getBufferSize());
    }
    ok = ok &&
         zip->addNewFile("batch_info.bin", batchInfo.getBuffer(), batchInfo.getBufferSize()) &&
         zip->addNewFile("segments_info.bin", segmentsInfo.getBuffer(),
                         segmentsInfo.getBufferSize()) &&
         zip->addNewFile("batch_data.bin", batchData.getBuffer(), batchData.getBufferSize()) &&
         zip->finish();
    return ok;
}

void CBatchMesh::clearAll()
{
    const core::u32 slots = getSegmentCount();
    for (core::u32 slot = 0; slot < slots; ++slot)
    {
        releaseBox(*getSlot(slot));
    }
    for (SDynamicSource& source : m_dynamicSources)
    {
        video::CDriverBinding* binding = source.Buffer->Binding;
        if (binding != nullptr && binding->BatchMesh == this)
        {
            binding->BatchMesh = nullptr;
            binding->SegmentId = 0;
        }
    }
    m_dynamicSources.clear();
    m_batches.clear();
    m_segmentTable.clear();
    m_segmentData.clear();
    m_staticBoxes.clear();
    m_dynamicBatchCount = 0;
    m_staticBoxDirty = true;
}

bool CBatchMesh::load(io::IReadFile* file, video::IVideoDriver* driver)
{
    if (file == nullptr || getBatchCount() != 0 || getSegmentCount() != 0)
    {
        return fail("no file, or the mesh is not empty");
    }
    const boost::intrusive_ptr<io::CZipReader> zip =
        adopt(new (memory::EMH_DEFAULT) io::CZipReader(file, false, false));
    const boost::intrusive_ptr<io::IReadFile> header = openMember(*zip, "header.bin");
    const boost::intrusive_ptr<io::IReadFile> table = openMember(*zip, "segments_table.bin");
    const boost::intrusive_ptr<io::IReadFile> batchInfo = openMember(*zip, "batch_info.bin");
    const boost::intrusive_ptr<io::IReadFile> segmentsInfo = openMember(*zip, "segments_info.bin");
    const boost::intrusive_ptr<io::IReadFile> batchData = openMember(*zip, "batch_data.bin");
    if (header == nullptr || table == nullptr || batchInfo == nullptr || segmentsInfo == nullptr ||
        batchData == nullptr)
    {
        return false;
    }
    if (header->getSize() != HEADER_SIZE)
    {
        return fail("bad header size");
    }
    core::u8 magic[4];
    SReader raw{*header, false};
    raw.bytes(magic, 4);
    const bool swap = magic[3] == 1;
    SReader h{*header, swap};
    const core::aabbox3df staticBox = h.box();
    const core::u32 dynamicBatchCount = h.get<core::u32>();
    const core::u32 batchCount = h.get<core::u32>();
    const core::u32 segmentCount = h.get<core::u32>();
    const core::u32 stride = h.get<core::u32>();
    if (!raw.Ok || !h.Ok || std::memcmp(magic, "BAT", 3) != 0)
    {
        return fail("not a batch mesh header");
    }
    // Extra data is read by this mesh's hooks: only an archive of the same stride fits them.
    if (stride != m_segmentStride)
    {
        return fail("segment stride differs from this mesh's");
    }
    if (segmentCount > MAX_SLOTS || batchCount > MAX_SLOTS || dynamicBatchCount > batchCount ||
        static_cast<long>(segmentCount) * TABLE_ENTRY_SIZE != table->getSize() ||
        static_cast<long>(batchCount) * BATCH_RECORD_SIZE > batchInfo->getSize() ||
        static_cast<long>(segmentCount) * SEGMENT_RECORD_BYTES > segmentsInfo->getSize())
    {
        return fail("counts do not match the member sizes");
    }
    SReader t{*table, swap};
    m_segmentTable.resize(segmentCount);
    for (SSegmentInfo& info : m_segmentTable)
    {
        info.Batch = t.get<core::u32>();
        info.Position = t.get<core::u32>();
    }
    m_segmentData.assign(
        static_cast<std::size_t>(segmentCount) * m_segmentStride / sizeof(core::u64), 0u);
    if (!t.Ok || !loadBatches(*batchInfo, *segmentsInfo, *batchData, batchCount, swap, driver))
    {
        clearAll();
        return t.Ok ? false : fail("short segment table");
    }
    m_staticBox = staticBox;
    m_boundingBox = staticBox;
    m_dynamicBatchCount = dynamicBatchCount;
    m_staticBoxDirty = true;
    return true;
}

bool CBatchMesh::loadBatches(io::IReadFile& batchInfo, io::IReadFile& segmentsInfo,
                             io::IReadFile& batchData, core::u32 batchCount, bool swap,
                             video::IVideoDriver* driver)
{
    const core::u32 segmentCount = getSegmentCount();
    Array<core::u8> seen(segmentCount, 0u);
    SReader b{batchInfo, swap};
    SReader s{segmentsInfo, swap};
    core::u32 nextSlot = 0;
    for (core::u32 index = 0; index < batchCount; ++index)
    {
        core::u8 magic[4];
        b.bytes(magic, 4);
        const core::u16 count = b.get<core::u16>();
        const core::u16 staticCount = b.get<core::u16>();
        const core::u16 blockSize = b.get<core::u16>();
        (void)b.get<core::u16>();  // material index: materials are not stored
        if (!b.Ok || staticCount > count || count > segmentCount - nextSlot ||
            blockSize % ATTRIBUTE_TABLE_SIZE != 0 ||
            batchInfo.getPos() + blockSize > batchInfo.getSize())
        {
            return fail("bad batch record");
        }
        SBatch batch;
        batch.FirstSegment = static_cast<core::u16>(nextSlot);
        batch.EndSegment = static_cast<core::u16>(nextSlot + count);
        batch.StaticSegmentCount = staticCount;
        const core::u32 slots = blockSize / ATTRIBUTE_TABLE_SIZE;
        batch.AttributeMap = new (memory::EMH_DEFAULT) video::CMaterialVertexAttributeMap(slots);
        for (core::u32 slot = 0; slot < slots; ++slot)
        {
            boost::intrusive_ptr<video::CVertexAttributeMap> map =
                new (memory::EMH_DEFAULT) video::CVertexAttributeMap(nullptr);
            b.bytes(map->Map, ATTRIBUTE_TABLE_SIZE);
            batch.AttributeMap->set(slot, map);
        }
        for (core::u32 position = 0; position < count; ++position)
        {
            SSegment segment;
            segment.Table = &m_segmentTable;
            segment.Id = s.get<core::u32>();
            const core::aabbox3df box = s.box();
            segment.IndexStart = s.get<core::u32>();
            segment.IndexEnd = s.get<core::u32>();
            segment.IndexLimit = s.get<core::u32>();
            segment.Visible = s.get<core::u8>();
            segment.RenderingLayer = s.get<core::s16>();
            segment.VertexStart = s.get<core::u16>();
            segment.VertexEnd = s.get<core::u16>();
            segment.VertexLimit = s.get<core::u16>();
            if (!s.Ok || segment.Id >= segmentCount || seen[segment.Id] != 0 ||
                segment.IndexStart > segment.IndexEnd || segment.VertexStart > segment.VertexEnd)
            {
                return fail("bad segment record");
            }
            seen[segment.Id] = 1;
            // Placement decides the table entry, so ids and slots agree whatever the writer did.
            m_segmentTable[segment.Id] = {index, position};
            segment.Box = memory::Aabbox3dfPool.construct(box);
            segment.OwnsBox = segment.Box != nullptr ? 1 : 0;
            *getSlot(nextSlot + position) = segment;
            if (!loadSegmentExtraData(getSegmentExtraData(segment.Id), &segmentsInfo, swap))
            {
                return fail("bad segment extra data");
            }
        }
        batch.MeshBuffer = io::loadMB(&batchData, swap, driver);
        if (!batch.MeshBuffer || !batch.MeshBuffer->Streams)
        {
            return fail("bad mesh buffer");
        }
        const core::u32 vertexCount = batch.MeshBuffer->Streams->getVertexCount();
        const core::u32 indexCount = batch.MeshBuffer->Primitives.Count;
        for (core::u32 slot = batch.FirstSegment; slot < batch.EndSegment; ++slot)
        {
            const SSegment& segment = *getSlot(slot);
            if (segment.VertexEnd > vertexCount || segment.IndexEnd > indexCount)
            {
                return fail("a segment lies outside its mesh buffer");
            }
        }
        m_batches.push_back(std::move(batch));
        nextSlot += count;
    }
    if (nextSlot != segmentCount)
    {
        return fail("batches do not hold every segment");
    }
    return true;
}

}  // namespace ferrix::scene
