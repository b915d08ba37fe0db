#include "ferrix/video/IBuffer.h"

#include "ferrix/memory/allocHooks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using namespace ferrix::video;
using ferrix::core::u32;

/// A buffer whose driver object is simulated: mapImpl hands out its own storage.
class FakeGLBuffer : public IBuffer
{
public:
    FakeGLBuffer(E_BUFFER_USAGE usage, u32 size, void* data, ferrix::core::u8 flags)
        : IBuffer(EBT_VERTEX, usage, size, data, flags)
    {
    }
    void upload()
    {
        setFlags(EF_HAS_DRIVER_OBJECT, true);
        setFlags(EF_DIRTY, false);
    }
    void driverWroteNewerContents(char value)
    {
        std::memset(m_gpu, value, sizeof(m_gpu));
        setFlags(EF_STALE, true);
    }

    int mapImplCalls = 0;
    int unmapImplCalls = 0;
    u32 lastAccess = 99;

protected:
    bool bindImpl(bool) override { return true; }
    void unbindImpl() override {}
    void* mapImpl(u32 access) const override
    {
        auto* self = const_cast<FakeGLBuffer*>(this);
        ++self->mapImplCalls;
        self->lastAccess = access;
        setFlags(EF_MAPPED_BY_DRIVER, true);
        setMapState(1, access);
        return self->m_gpu;
    }
    void unmapImpl() const override { ++const_cast<FakeGLBuffer*>(this)->unmapImplCalls; }
    void* getMappedPtr() const override { return const_cast<FakeGLBuffer*>(this)->m_gpu; }
    boost::intrusive_ptr<IBuffer> cloneImpl() const override
    {
        return new FakeGLBuffer(getUsage(), getSize(), getLocalCopy(), 0);
    }

private:
    char m_gpu[8] = {};
};

void* ownedBytes(u32 size, char value)
{
    void* bytes = FerrixAlloc(size, ferrix::memory::EMH_DEFAULT);
    std::memset(bytes, value, size);
    return bytes;
}

TEST(IBufferTest, ConstructionMarksDirtyOnlyForUploadableData)
{
    const boost::intrusive_ptr<FakeGLBuffer> dynamic(
        new FakeGLBuffer(EBU_DYNAMIC, 8, ownedBytes(8, 1), IBuffer::EF_OWNS_DATA));
    EXPECT_EQ(dynamic->getFlags(), IBuffer::EF_OWNS_DATA | IBuffer::EF_DIRTY);
    const boost::intrusive_ptr<FakeGLBuffer> client(
        new FakeGLBuffer(EBU_CLIENT_MEMORY, 8, ownedBytes(8, 1), IBuffer::EF_OWNS_DATA));
    EXPECT_EQ(client->getFlags(), IBuffer::EF_OWNS_DATA);
    const boost::intrusive_ptr<FakeGLBuffer> empty(new FakeGLBuffer(EBU_STATIC, 8, nullptr, 0));
    EXPECT_EQ(empty->getFlags(), 0);
}

TEST(IBufferTest, NestedMapsCountAndShareOnePointer)
{
    const boost::intrusive_ptr<FakeGLBuffer> buffer(
        new FakeGLBuffer(EBU_STATIC, 8, ownedBytes(8, 1), IBuffer::EF_OWNS_DATA));
    buffer->upload();
    void* outer = buffer->map(EBMA_WRITE_LOCAL);
    EXPECT_EQ(outer, buffer->getLocalCopy());
    EXPECT_NE(buffer->getFlags() & IBuffer::EF_DIRTY, 0);
    EXPECT_EQ(buffer->map(EBRMA_READ), outer);
    EXPECT_EQ(buffer->getMapCount(), 2u);
    EXPECT_EQ(buffer->getMapMode(), static_cast<u32>(EBMA_WRITE_LOCAL));
    buffer->unmap();
    EXPECT_EQ(buffer->getMapCount(), 1u);
    buffer->unmap();
    EXPECT_EQ(buffer->getMapCount(), 0u);
    EXPECT_EQ(buffer->mapImplCalls, 0);
}

TEST(IBufferTest, DriverMappingsAndStaleLocalCopies)
{
    const boost::intrusive_ptr<FakeGLBuffer> buffer(
        new FakeGLBuffer(EBU_DYNAMIC, 8, ownedBytes(8, 1), IBuffer::EF_OWNS_DATA));
    buffer->upload();

    // A clean buffer with a driver object reads and writes through the driver.
    const void* gpu = static_cast<const IBuffer&>(*buffer).map(EBRMA_READ);
    EXPECT_NE(gpu, buffer->getLocalCopy());
    EXPECT_EQ(static_cast<const IBuffer&>(*buffer).map(EBRMA_READ), gpu);
    buffer->unmap();
    buffer->unmap();
    EXPECT_EQ(buffer->unmapImplCalls, 1);
    EXPECT_EQ(buffer->map(EBMA_READ_WRITE), gpu);
    EXPECT_EQ(buffer->lastAccess, 3u);
    buffer->unmap();

    // A stale local copy is refreshed before it is read.
    buffer->driverWroteNewerContents(7);
    const auto* local =
        static_cast<const char*>(static_cast<const IBuffer&>(*buffer).map(EBRMA_READ_LOCAL));
    EXPECT_EQ(local, buffer->getLocalCopy());
    EXPECT_EQ(local[5], 7);
    EXPECT_EQ(buffer->getFlags() & IBuffer::EF_STALE, 0);
    buffer->unmap();
    EXPECT_EQ(buffer->getMapCount(), 0u);
}

TEST(IBufferTest, MapWithoutAnyStoreFailsAndLeavesTheStateAlone)
{
    const boost::intrusive_ptr<FakeGLBuffer> buffer(new FakeGLBuffer(EBU_STATIC, 8, nullptr, 0));
    EXPECT_EQ(buffer->map(EBMA_WRITE_LOCAL), nullptr);
    EXPECT_EQ(static_cast<const IBuffer&>(*buffer).map(EBRMA_READ), nullptr);
    EXPECT_EQ(buffer->getMapCount(), 0u);
}

TEST(IBufferTest, ResetKeepsDirtyOnlyForNewContents)
{
    void* bytes = ownedBytes(8, 1);
    const boost::intrusive_ptr<FakeGLBuffer> buffer(
        new FakeGLBuffer(EBU_STATIC, 8, bytes, IBuffer::EF_OWNS_DATA));
    buffer->upload();
    buffer->reset(4, bytes, true);
    EXPECT_EQ(buffer->getSize(), 4u);
    EXPECT_EQ(buffer->getFlags() & IBuffer::EF_DIRTY, 0);

    buffer->reset(8, ownedBytes(8, 2), true);
    EXPECT_NE(buffer->getFlags() & IBuffer::EF_DIRTY, 0);

    buffer->upload();
    buffer->reset(0, nullptr, false);
    EXPECT_EQ(buffer->getLocalCopy(), nullptr);
    EXPECT_EQ(buffer->getFlags() & (IBuffer::EF_OWNS_DATA | IBuffer::EF_DIRTY),
              IBuffer::EF_OWNS_DATA | IBuffer::EF_DIRTY);
}

TEST(IBufferTest, CloneOfAnOwningBufferOwnsASeparateCopy)
{
    const boost::intrusive_ptr<FakeGLBuffer> source(
        new FakeGLBuffer(EBU_CLIENT_MEMORY, 8, ownedBytes(8, 3), IBuffer::EF_OWNS_DATA));
    boost::intrusive_ptr<IBuffer> copy = source->clone();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->getLocalCopy(), source->getLocalCopy());
    EXPECT_NE(copy->getFlags() & IBuffer::EF_OWNS_DATA, 0);
    static_cast<char*>(copy->map(EBMA_WRITE_LOCAL))[0] = 9;
    copy->unmap();
    EXPECT_EQ(static_cast<const char*>(source->getLocalCopy())[0], 3);

    char shared[8] = {};
    const boost::intrusive_ptr<FakeGLBuffer> borrowed(
        new FakeGLBuffer(EBU_CLIENT_MEMORY, 8, shared, 0));
    EXPECT_EQ(borrowed->clone()->getLocalCopy(), shared);
    EXPECT_FALSE(source->copy());
}

}  // namespace
