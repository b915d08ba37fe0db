#include "ferrix/io/IReadFile.h"
#include "ferrix/scene/CBatchMesh.h"
#include "io/CMemoryWriteFile.h"
#include "io/CZipReader.h"
#include "io/CZipWriter.h"
#include "scene/BatchMeshSupport.h"
#include "scene/SceneDrawSupport.h"
#include "support/CapturingLogger.h"
#include "support/video/RecordingDriver.h"
#include "support/video/ShortWriteFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace ferrix;
using scene::CBatchMesh;

using Bytes = std::vector<core::u8>;
using Members = std::vector<std::pair<std::string, Bytes>>;

const char* const MEMBER_NAMES[] = {
    "header.bin",     "segments_table.bin", "segment_streaming_info.bin",
    "batch_info.bin", "segments_info.bin",  "batch_data.bin"};

struct Dropper
{
    void operator()(IReferenceCounted* object) const { object->drop(); }
};

class BatchMeshArchiveTest : public ::testing::Test
{
protected:
    BatchMeshArchiveTest()
    {
        testing_support::addQuadBatch(*mesh, *driver, testing_support::makeDrawMaterial("s"),
                                      {0, 3});
        testing_support::addQuadBatch(*mesh, *driver, testing_support::makeDrawMaterial("b", true),
                                      {7});
        mesh->sort(driver.get());
        mesh->initStaticSegmentBoundingBoxes();
    }

    Bytes save(os::E_ENDIAN order, bool streaming = true) const
    {
        io::CMemoryWriteFile file(0);
        EXPECT_TRUE(mesh->save(&file, driver.get(), order, false, streaming));
        return Bytes(file.getBuffer(), file.getBuffer() + file.getBufferSize());
    }
    /// Loads archive into a new mesh; null when load refuses it.
    boost::intrusive_ptr<CBatchMesh> load(Bytes archive,
                                          core::u32 stride = CBatchMesh::SEGMENT_RECORD_SIZE) const
    {
        const boost::intrusive_ptr<io::IReadFile> file = io::createMemoryReadFile(
            archive.data(), static_cast<long>(archive.size()), "mesh.zip", false);
        boost::intrusive_ptr<CBatchMesh> loaded = new CBatchMesh(stride);
        const bool ok = loaded->load(file.get(), driver.get());
        if (!ok)
        {
            EXPECT_EQ(loaded->getBatchCount(), 0u);
            EXPECT_EQ(loaded->getSegmentCount(), 0u);
            return nullptr;
        }
        return loaded;
    }
    static Members unpack(Bytes archive)
    {
        const boost::intrusive_ptr<io::IReadFile> file = io::createMemoryReadFile(
            archive.data(), static_cast<long>(archive.size()), "mesh.zip", false);
        const boost::intrusive_ptr<io::CZipReader> zip =
            adopt(new io::CZipReader(file.get(), false, false));
        Members members;
        for (const char* name : MEMBER_NAMES)
        {
            if (const boost::intrusive_ptr<io::IReadFile> member = zip->openFile(name))
            {
                Bytes bytes(static_cast<std::size_t>(member->getSize()));
                (void)member->read(bytes.data(), static_cast<core::u32>(bytes.size()));
                members.emplace_back(name, bytes);
            }
        }
        return members;
    }
    static Bytes pack(const Members& members)
    {
        io::CMemoryWriteFile file(0);
        {
            auto* zip = new io::CZipWriter(&file);
            for (const auto& [name, bytes] : members)
            {
                EXPECT_TRUE(zip->addNewFile(name.c_str(), bytes.data(), bytes.size()));
            }
            zip->drop();
        }
        return Bytes(file.getBuffer(), file.getBuffer() + file.getBufferSize());
    }
    static Bytes& member(Members& members, const std::string& name)
    {
        for (auto& entry : members)
        {
            if (entry.first == name)
            {
                return entry.second;
            }
        }
        static Bytes none;
        return none;
    }

    testing_support::RecordingDriver::CallLog log;
    std::unique_ptr<testing_support::RecordingDriver, Dropper> driver{
        new testing_support::RecordingDriver(log, nullptr)};
    boost::intrusive_ptr<CBatchMesh> mesh = new CBatchMesh();
};

TEST_F(BatchMeshArchiveTest, RoundTripsInEitherByteOrder)
{
    for (const os::E_ENDIAN order : {os::EEN_NATIVE, os::EEN_BIG})
    {
        const Bytes archive = save(order);
        Members members = unpack(archive);
        ASSERT_EQ(members.size(), 6u);
        EXPECT_EQ(member(members, "header.bin")[3], order == os::EEN_BIG ? 1u : 0u);
        EXPECT_EQ(member(members, "segments_info.bin").size(), 3u * 49u);
        // Streaming information stays little-endian: quads of 48 bytes of vertices apart.
        const Bytes& streaming = member(members, "segment_streaming_info.bin");
        ASSERT_EQ(streaming.size(), 24u);
        core::u32 first = 0;
        core::u32 second = 0;
        std::memcpy(&first, streaming.data(), 4);
        std::memcpy(&second, streaming.data() + 8, 4);
        EXPECT_EQ(second - first, 48u);

        boost::intrusive_ptr<CBatchMesh> loaded = load(archive);
        ASSERT_TRUE(loaded);
        ASSERT_EQ(loaded->getBatchCount(), 2u);
        ASSERT_EQ(loaded->getSegmentCount(), 3u);
        for (core::u32 id = 0; id < 3; ++id)
        {
            const CBatchMesh::SSegment& a = *mesh->getSegment(id);
            const CBatchMesh::SSegment& b = *loaded->getSegment(id);
            EXPECT_EQ(b.Id, id);
            EXPECT_EQ(b.VertexStart, a.VertexStart);
            EXPECT_EQ(b.VertexEnd, a.VertexEnd);
            EXPECT_EQ(b.IndexStart, a.IndexStart);
            EXPECT_EQ(b.IndexEnd, a.IndexEnd);
            EXPECT_EQ(b.Box->minEdge, a.Box->minEdge);
            EXPECT_EQ(b.Box->maxEdge, a.Box->maxEdge);
            EXPECT_EQ(loaded->getSegmentBatch(id) - loaded->getBatch(0),
                      mesh->getSegmentBatch(id) - mesh->getBatch(0));
        }
        EXPECT_EQ(loaded->getBatch(0)->StaticSegmentCount, 2u);
        EXPECT_EQ(testing_support::batchIndices(*loaded, 0),
                  testing_support::batchIndices(*mesh, 0));
        EXPECT_EQ(loaded->getBoundingBox().maxEdge.x, 8.0f);
        ASSERT_NE(loaded->getMaterialVertexAttributeMap(1)->get(0), nullptr);
        EXPECT_EQ(std::memcmp(loaded->getMaterialVertexAttributeMap(1)->get(0)->Map,
                              mesh->getMaterialVertexAttributeMap(1)->get(0)->Map, 30),
                  0);
    }
    EXPECT_EQ(unpack(save(os::EEN_LITTLE, false)).size(), 5u);
}

TEST_F(BatchMeshArchiveTest, ASaveOntoAFileThatTakesFewerBytesFails)
{
    const std::size_t whole = save(os::EEN_NATIVE).size();
    // Cut in the first member, halfway, and one byte short of the end record written last.
    for (const std::size_t capacity : {std::size_t{10}, whole / 2, whole - 1})
    {
        testing_support::CapturingLogger logger;
        testing_support::ShortWriteFile file(capacity);
        EXPECT_FALSE(mesh->save(&file, driver.get(), os::EEN_NATIVE, false, true)) << capacity;
        EXPECT_FALSE(logger.lines.empty()) << capacity;
    }
}

TEST_F(BatchMeshArchiveTest, RefusesArchivesThatDoNotAddUp)
{
    const Members good = unpack(save(os::EEN_NATIVE));
    ASSERT_TRUE(load(pack(good)));
    EXPECT_FALSE(load(pack(good), CBatchMesh::SEGMENT_RECORD_SIZE + 8));
    const std::pair<const char*, std::function<void(Members&)>> cases[] = {
        {"not a batch mesh", [](Members& m) { member(m, "header.bin")[0] = 'X'; }},
        {"segment count past the table", [](Members& m) { member(m, "header.bin")[36] = 4; }},
        {"batch count past the batch records", [](Members& m) { member(m, "header.bin")[32] = 9; }},
        {"truncated segment records",
         [](Members& m) { member(m, "segments_info.bin").resize(100); }},
        {"repeated segment id", [](Members& m) { member(m, "segments_info.bin")[49] = 0; }},
        {"vertices outside the buffer",
         [](Members& m)
         {
             member(m, "segments_info.bin")[45] = 0xFF;
             member(m, "segments_info.bin")[46] = 0x7F;
         }},
        {"batch claims more segments", [](Members& m) { member(m, "batch_info.bin")[4] = 7; }},
        {"truncated mesh buffers", [](Members& m) { member(m, "batch_data.bin").resize(20); }},
        {"missing member", [](Members& m) { m.pop_back(); }},
    };
    for (const auto& [name, corrupt] : cases)
    {
        Members bad = good;
        corrupt(bad);
        EXPECT_FALSE(load(pack(bad))) << name;
    }
}

}  // namespace
