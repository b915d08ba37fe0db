#include "ferrix/memory/allocHooks.h"
#include "support/CapturingLogger.h"
#include "support/video/GLDriverFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using namespace ferrix::video;
using ferrix::video::detail::E_GL_CALL;
using testing_support::GLDriverFixture;
using GLBuffer = CCommonGLDriverBase::CBufferBase;

constexpr ferrix::core::u32 SIZE = 64;

/// A driver on an OpenGL ES context of the parameter's major version (2 or 1).
class CCommonGLDriverBase_buffersTest : public ::testing::TestWithParam<int>
{
protected:
    CCommonGLDriverBase_buffersTest() : fixture(16, 16, GetParam()) {}
    void SetUp() override { ASSERT_TRUE(fixture.ready()); }

    /// A buffer over SIZE owned bytes counting up from first.
    boost::intrusive_ptr<GLBuffer> make(E_BUFFER_TYPE type, E_BUFFER_USAGE usage, int first = 0)
    {
        auto* bytes =
            static_cast<ferrix::core::u8*>(FerrixAlloc(SIZE, ferrix::memory::EMH_DEFAULT));
        for (ferrix::core::u32 i = 0; i < SIZE; ++i)
        {
            bytes[i] = static_cast<ferrix::core::u8>(first + i);
        }
        return boost::static_pointer_cast<GLBuffer>(
            fixture.driver->createBuffer(type, usage, SIZE, bytes, true));
    }
    ferrix::core::u32 calls(E_GL_CALL call)
    {
        return fixture.driver->getGLCalls().getCallCount(call);
    }
    static GLint binding(GLenum target)
    {
        GLint name = -1;
        glGetIntegerv(target, &name);
        return name;
    }
    static GLint glSize(GLenum target)
    {
        GLint bytes = -1;
        glGetBufferParameteriv(target, GL_BUFFER_SIZE, &bytes);
        return bytes;
    }

    GLDriverFixture fixture;
};

TEST_P(CCommonGLDriverBase_buffersTest, TheGLBufferIsMadeAtTheFirstBindAndFilledAgainAfterAChange)
{
    const boost::intrusive_ptr<GLBuffer> buffer = make(EBT_INDEX, EBU_STATIC);
    fixture.driver->getGLCalls().resetCounts();
    EXPECT_EQ(buffer->getGLName(), 0u);
    EXPECT_NE(buffer->getFlags() & IBuffer::EF_DIRTY, 0);

    ASSERT_TRUE(buffer->bind());
    EXPECT_NE(buffer->getGLName(), 0u);
    EXPECT_EQ(buffer->getFlags() & (IBuffer::EF_DIRTY | IBuffer::EF_HAS_DRIVER_OBJECT),
              IBuffer::EF_HAS_DRIVER_OBJECT);
    EXPECT_EQ(binding(GL_ELEMENT_ARRAY_BUFFER_BINDING), static_cast<GLint>(buffer->getGLName()));
    EXPECT_EQ(glSize(GL_ELEMENT_ARRAY_BUFFER), static_cast<GLint>(SIZE));
    EXPECT_EQ(calls(detail::EGC_GEN_BUFFERS), 1u);
    EXPECT_EQ(calls(detail::EGC_BUFFER_DATA), 1u);

    // Unchanged: nothing reaches GL.
    ASSERT_TRUE(buffer->bind());
    EXPECT_EQ(calls(detail::EGC_BUFFER_DATA), 1u);

    // A local write marks it changed; the next bind re-specifies the same GL buffer.
    const ferrix::core::u32 name = buffer->getGLName();
    static_cast<ferrix::core::u8*>(buffer->map(EBMA_WRITE_LOCAL))[0] = 7;
    buffer->unmap();
    EXPECT_NE(buffer->getFlags() & IBuffer::EF_DIRTY, 0);
    ASSERT_TRUE(buffer->bind());
    EXPECT_EQ(buffer->getGLName(), name);
    EXPECT_EQ(calls(detail::EGC_GEN_BUFFERS), 1u);
    EXPECT_EQ(calls(detail::EGC_BUFFER_DATA), 2u);
    EXPECT_EQ(calls(detail::EGC_BIND_BUFFER), 1u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(CCommonGLDriverBase_buffersTest, BuffersThatLiveInClientMemoryNeverGetAGLBuffer)
{
    for (const E_BUFFER_TYPE type : {EBT_VERTEX, EBT_INDEX})
    {
        const boost::intrusive_ptr<GLBuffer> buffer = make(type, EBU_CLIENT_MEMORY);
        fixture.driver->getGLCalls().resetCounts();
        EXPECT_FALSE(buffer->bind());
        EXPECT_EQ(fixture.driver->makeBufferCurrent(*buffer, EBT_VERTEX), buffer->getLocalCopy());
        EXPECT_EQ(buffer->getGLName(), 0u);
        EXPECT_EQ(calls(detail::EGC_GEN_BUFFERS), 0u);
        EXPECT_EQ(binding(GL_ARRAY_BUFFER_BINDING), 0);
    }
}

TEST_P(CCommonGLDriverBase_buffersTest, ARefusedUploadLeavesTheBufferInClientMemoryForGood)
{
    // Usage 3 has no GL usage: GL refuses the upload as it would one it has no memory for.
    const boost::intrusive_ptr<GLBuffer> buffer = make(EBT_VERTEX, static_cast<E_BUFFER_USAGE>(3));
    testing_support::CapturingLogger logger;
    fixture.driver->getGLCalls().resetCounts();
    EXPECT_FALSE(buffer->bind());
    EXPECT_EQ(buffer->getUsage(), EBU_CLIENT_MEMORY);
    EXPECT_EQ(buffer->getGLName(), 0u);
    EXPECT_EQ(buffer->getFlags() & (IBuffer::EF_HAS_DRIVER_OBJECT | IBuffer::EF_DIRTY), 0);
    EXPECT_NE(buffer->getFlags() & IBuffer::EF_UPLOAD_FAILED, 0);
    EXPECT_EQ(calls(detail::EGC_DELETE_BUFFERS), 1u);
    EXPECT_FALSE(logger.lines.empty());
    // The bytes are still there and the draw reads them from client memory, unbound.
    ASSERT_NE(buffer->getLocalCopy(), nullptr);
    EXPECT_EQ(static_cast<const ferrix::core::u8*>(buffer->getLocalCopy())[5], 5);
    EXPECT_EQ(fixture.driver->makeBufferCurrent(*buffer, EBT_VERTEX), buffer->getLocalCopy());
    EXPECT_EQ(binding(GL_ARRAY_BUFFER_BINDING), 0);

    static_cast<ferrix::core::u8*>(buffer->map(EBMA_WRITE))[0] = 1;
    buffer->unmap();
    EXPECT_FALSE(buffer->bind());
    EXPECT_EQ(calls(detail::EGC_GEN_BUFFERS), 1u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(CCommonGLDriverBase_buffersTest, ADrawUploadsAChangedBufferAndBindsItOnce)
{
    const boost::intrusive_ptr<GLBuffer> vertices = make(EBT_VERTEX, EBU_DYNAMIC);
    fixture.driver->getGLCalls().resetCounts();
    // A GL buffer's data starts at offset 0 of the buffer object.
    EXPECT_EQ(fixture.driver->makeBufferCurrent(*vertices, EBT_VERTEX), nullptr);
    EXPECT_EQ(binding(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(vertices->getGLName()));
    EXPECT_EQ(fixture.driver->makeBufferCurrent(*vertices, EBT_VERTEX), nullptr);
    EXPECT_EQ(calls(detail::EGC_BIND_BUFFER), 1u);
    EXPECT_EQ(calls(detail::EGC_BUFFER_DATA), 1u);
    // Dropping the local copy keeps the GL buffer and the size.
    vertices->reset(SIZE, FerrixAlloc(SIZE, ferrix::memory::EMH_DEFAULT), true);
    ASSERT_TRUE(vertices->bind(true));
    EXPECT_EQ(vertices->getLocalCopy(), nullptr);
    EXPECT_EQ(vertices->getSize(), SIZE);
    EXPECT_EQ(vertices->getFlags() & IBuffer::EF_DIRTY, 0);
    EXPECT_EQ(calls(detail::EGC_BUFFER_DATA), 2u);
}

TEST_P(CCommonGLDriverBase_buffersTest, DeletingTheGLBufferForgetsItsBindingAndUploadsAgainLater)
{
    boost::intrusive_ptr<GLBuffer> first = make(EBT_VERTEX, EBU_STATIC);
    ASSERT_TRUE(first->bind());
    first->unbind();
    EXPECT_EQ(first->getGLName(), 0u);
    EXPECT_EQ(first->getFlags() & (IBuffer::EF_HAS_DRIVER_OBJECT | IBuffer::EF_DIRTY),
              IBuffer::EF_DIRTY);
    // The mirror no longer claims the deleted name: the next buffer really gets bound.
    const boost::intrusive_ptr<GLBuffer> second = make(EBT_VERTEX, EBU_STATIC, 3);
    ASSERT_TRUE(second->bind());
    EXPECT_EQ(binding(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(second->getGLName()));
    ASSERT_TRUE(first->bind());
    EXPECT_EQ(binding(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(first->getGLName()));
    // Destroying a bound buffer leaves nothing stale either.
    first.reset();
    EXPECT_EQ(binding(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(fixture.driver->makeBufferCurrent(*second, EBT_VERTEX), nullptr);
    EXPECT_EQ(binding(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(second->getGLName()));
}

TEST_P(CCommonGLDriverBase_buffersTest, MapsGoToGLOrToTheClientCopy)
{
    const boost::intrusive_ptr<GLBuffer> buffer = make(EBT_VERTEX, EBU_STATIC);
    ASSERT_TRUE(buffer->bind());
    void* local = buffer->getLocalCopy();

    // Read-write with a client copy: the copy, marked changed.
    EXPECT_EQ(buffer->map(EBMA_READ_WRITE), local);
    EXPECT_EQ(buffer->getFlags() & IBuffer::EF_MAPPED_BY_DRIVER, 0);
    EXPECT_NE(buffer->getFlags() & IBuffer::EF_DIRTY, 0);
    buffer->unmap();
    ASSERT_TRUE(buffer->bind());

    // Write-only: a GL mapping where OES_mapbuffer exists, else the client copy, marked
    // changed so that the writes are uploaded.
    void* written = buffer->map(EBMA_WRITE);
    ASSERT_NE(written, nullptr);
    if (fixture.driver->getExtensions().has(EGE_OES_MAPBUFFER))
    {
        EXPECT_NE(written, local);
        EXPECT_NE(buffer->getFlags() & IBuffer::EF_MAPPED_BY_DRIVER, 0);
        EXPECT_EQ(buffer->map(EBMA_WRITE), written);  // nested
        buffer->unmap();
        buffer->unmap();
        EXPECT_EQ(buffer->getFlags() & IBuffer::EF_MAPPED_BY_DRIVER, 0);
        EXPECT_EQ(buffer->getMapCount(), 0u);
        EXPECT_EQ(fixture.driver->getGLCalls().getCallCount(detail::EGC_UNMAP_BUFFER), 1u);
    }
    else
    {
        EXPECT_NE(buffer->getFlags() & IBuffer::EF_DIRTY, 0);
        buffer->unmap();
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(CCommonGLDriverBase_buffersTest, AClonePrivateCopiesTheBytesOfAnOwningBuffer)
{
    const boost::intrusive_ptr<GLBuffer> buffer = make(EBT_INDEX, EBU_DYNAMIC, 9);
    ASSERT_TRUE(buffer->bind());
    const boost::intrusive_ptr<IBuffer> clone = buffer->clone();
    ASSERT_TRUE(clone);
    EXPECT_NE(dynamic_cast<GLBuffer*>(clone.get()), nullptr);
    EXPECT_EQ(clone->getType(), EBT_INDEX);
    EXPECT_EQ(clone->getUsage(), EBU_DYNAMIC);
    ASSERT_NE(clone->getLocalCopy(), buffer->getLocalCopy());
    EXPECT_EQ(std::memcmp(clone->getLocalCopy(), buffer->getLocalCopy(), SIZE), 0);

    // Bytes that live only in GL cannot be read back on OpenGL ES.
    ASSERT_TRUE(buffer->bind(true));
    testing_support::CapturingLogger logger;
    EXPECT_FALSE(buffer->clone());
}

INSTANTIATE_TEST_SUITE_P(Apis, CCommonGLDriverBase_buffersTest, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? "ES2" : "ES1"; });

}  // namespace
