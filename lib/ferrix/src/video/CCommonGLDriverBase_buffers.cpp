// GL buffer objects of the GL drivers: lazy creation and upload at bind, the fall-back to client
// memory when GL refuses an upload, GL mappings through OES_mapbuffer, and the bound-buffer
// mirror through which every glBindBuffer of the drivers goes.
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "video/CCommonGLDriverBase.h"
#include "video/SDebuggerEvent.h"

#include <GLES2/gl2ext.h>

#include <cstring>

namespace ferrix::video
{

namespace
{

/// GL target per E_BUFFER_TYPE; 0 for the types that get no GL object.
constexpr GLenum BufferTypeMap[5] = {GL_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER, 0, 0, 0};
/// GL usage per E_BUFFER_USAGE, OpenGL ES 2.0 and 1.1 (no stream usage there); 0 for usages
/// that have no GL buffer.
constexpr GLenum BufferUsageMap2[5] = {GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_STREAM_DRAW, 0, 0};
constexpr GLenum BufferUsageMap1[5] = {GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW, 0, 0};
/// OES_mapbuffer's read-write access; the extension header names only write-only.
constexpr GLenum READ_WRITE_ACCESS = 0x88BA;
/// GL access per map access (E_BUFFER_READ_MAP_ACCESS, E_BUFFER_MAP_ACCESS); 0: no GL mapping.
constexpr GLenum BufferAccessMap[6] = {0, 0, GL_WRITE_ONLY_OES, READ_WRITE_ACCESS, 0, 0};

GLenum targetOf(E_BUFFER_TYPE type)
{
    return static_cast<core::u32>(type) < 5 ? BufferTypeMap[type] : 0;
}

}  // namespace

using CBuffer = CCommonGLDriverBase::CBuffer;

// ---- Buffer ----

CBuffer::~CBuffer()
{
    deleteGLBuffer();
}

bool CBuffer::bindImpl(bool dropLocalCopy)
{
    const GLenum target = targetOf(getType());
    // Client-memory buffers are drawn from their local copy; a GL buffer would only be waste.
    if (target == 0 || getUsage() == EBU_CLIENT_MEMORY)
    {
        return false;
    }
    CCommonGLDriverBase& driver = *m_driver;
    if (m_glName != 0)
    {
        if ((getFlags() & EF_DIRTY) != 0)
        {
            driver.bindBuffer(getType(), m_glName);
            if (!upload())
            {
                return false;
            }
        }
    }
    else
    {
        m_glName = driver.m_gl.genBuffer();
        if (m_glName == 0)
        {
            os::Printer::log("CBuffer::bindImpl", "GL made no buffer name", ELL_ERROR);
            return false;
        }
        if (getSize() != 0)
        {
            driver.bindBuffer(getType(), m_glName);
            if (!upload())
            {
                return false;
            }
        }
        setFlags(EF_HAS_DRIVER_OBJECT, true);
    }
    setFlags(EF_DIRTY, false);
    if (dropLocalCopy && getLocalCopy() != nullptr)
    {
        reset(getSize(), nullptr, false);
        setFlags(EF_DIRTY, false);
    }
    return true;
}

bool CBuffer::upload()
{
    const core::u32 usageIndex = getUsage();
    const GLenum* usages = m_driver->isProgrammable() ? BufferUsageMap2 : BufferUsageMap1;
    const GLenum usage = usageIndex < 5 ? usages[usageIndex] : 0;
    if (m_driver->m_gl.bufferData(targetOf(getType()), static_cast<GLsizeiptr>(getSize()),
                                  getLocalCopy(), usage))
    {
        return true;
    }
    os::Printer::log("CBuffer::bindImpl", "GL refused the upload; drawing from client memory",
                     ELL_WARNING);
    deleteGLBuffer();
    // The client copy is kept: from now on it is the only copy and what the draws read.
    setFlags(EF_HAS_DRIVER_OBJECT | EF_DIRTY | EF_STALE, false);
    setFlags(EF_UPLOAD_FAILED, true);
    setUsage(EBU_CLIENT_MEMORY);
    return false;
}

void CBuffer::deleteGLBuffer()
{
    if (m_glName == 0)
    {
        return;
    }
    CCommonGLDriverBase& driver = *m_driver;
    if ((getFlags() & EF_MAPPED_BY_DRIVER) != 0)
    {
        unmapImpl();
    }
    // GL unbinds a deleted buffer; the mirror must not keep its name, which GL may hand out
    // again.
    if (driver.m_boundBuffers[getType()] == m_glName)
    {
        driver.m_boundBuffers[getType()] = 0;
    }
    driver.m_gl.deleteBuffer(m_glName);
    m_glName = 0;
}

void CBuffer::unbindImpl()
{
    deleteGLBuffer();
    setFlags(EF_HAS_DRIVER_OBJECT | EF_UPLOAD_FAILED, false);
    if (getSize() != 0)
    {
        setFlags(EF_DIRTY, true);
        setFlags(EF_STALE, false);
    }
}

void* CBuffer::mapImpl(core::u32 access) const
{
    const detail::SDebuggerEvent event(debugger::EEK_MAP_IMPL);
    const GLenum target = targetOf(getType());
    const GLenum glAccess = access < 6 ? BufferAccessMap[access] : 0;
    if (target != 0 && glAccess != 0 && m_glName != 0 &&
        (access == EBMA_WRITE || getLocalCopy() == nullptr))
    {
        m_driver->bindBuffer(getType(), m_glName);
        void* pointer = m_driver->m_gl.mapBuffer(target, glAccess);
        if (pointer != nullptr)
        {
            m_mappedPtr = pointer;
            setMapState(1, access);
            setFlags(EF_MAPPED_BY_DRIVER, true);
            return pointer;
        }
    }
    void* local = getLocalCopy();
    if (local == nullptr)
    {
        return nullptr;
    }
    if (access >= EBMA_WRITE)
    {
        // Writes into the client copy must reach the GL buffer at the next bind.
        if (getUsage() != EBU_CLIENT_MEMORY)
        {
            setFlags(EF_DIRTY, true);
        }
        setMapState(1, access == EBMA_READ_WRITE ? core::u32{EBMA_READ_WRITE_LOCAL} : access);
    }
    else
    {
        setMapState(1, EBRMA_READ_LOCAL);
    }
    return local;
}

void CBuffer::unmapImpl() const
{
    const detail::SDebuggerEvent event(debugger::EEK_UNMAP_IMPL);
    if ((getFlags() & EF_MAPPED_BY_DRIVER) == 0)
    {
        return;
    }
    m_driver->bindBuffer(getType(), m_glName);
    if (!m_driver->m_gl.unmapBuffer(targetOf(getType())))
    {
        os::Printer::log("CBuffer::unmapImpl", "GL lost the buffer's contents while mapped",
                         ELL_WARNING);
    }
    m_mappedPtr = nullptr;
    setFlags(EF_MAPPED_BY_DRIVER, false);
}

boost::intrusive_ptr<IBuffer> CBuffer::cloneImpl() const
{
    if (getLocalCopy() != nullptr)
    {
        return new (memory::EMH_DEFAULT)
            CBuffer(m_driver, getType(), getUsage(), getSize(), getLocalCopy(), 0);
    }
    const void* bytes = static_cast<const IBuffer*>(this)->map(EBRMA_READ);
    if (bytes == nullptr)
    {
        os::Printer::log("CBuffer::cloneImpl", "the buffer's bytes cannot be read", ELL_ERROR);
        return nullptr;
    }
    void* copy = FerrixAlloc(getSize(), memory::EMH_DEFAULT);
    std::memcpy(copy, bytes, getSize());
    unmap();
    return new (memory::EMH_DEFAULT)
        CBuffer(m_driver, getType(), getUsage(), getSize(), copy, EF_OWNS_DATA);
}

// ---- Driver operations ----

boost::intrusive_ptr<IBuffer> CCommonGLDriverBase::createBuffer(E_BUFFER_TYPE type,
                                                                E_BUFFER_USAGE usage,
                                                                core::u32 size, void* data,
                                                                bool takeOwnership)
{
    return new (memory::EMH_DEFAULT)
        CBuffer(this, type, usage, size, data, takeOwnership ? IBuffer::EF_OWNS_DATA : 0);
}

void CCommonGLDriverBase::bindBuffer(E_BUFFER_TYPE type, core::u32 name)
{
    const GLenum target = targetOf(type);
    if (target == 0 || m_boundBuffers[type] == name)
    {
        return;
    }
    m_boundBuffers[type] = name;
    m_gl.bindBuffer(target, name);
}

const core::u8* CCommonGLDriverBase::makeBufferCurrent(IBuffer& buffer, E_BUFFER_TYPE type)
{
    const core::u8 flags = buffer.getFlags();
    if (buffer.getUsage() != EBU_CLIENT_MEMORY &&
        ((flags & IBuffer::EF_DIRTY) != 0 || (flags & IBuffer::EF_HAS_DRIVER_OBJECT) == 0))
    {
        (void)buffer.bind(false);
    }
    // Buffers of other drivers (and those that never got a GL buffer) are drawn from memory.
    const auto* glBuffer = dynamic_cast<const CBufferBase*>(&buffer);
    const core::u32 name =
        buffer.getUsage() != EBU_CLIENT_MEMORY && glBuffer != nullptr ? glBuffer->getGLName() : 0;
    bindBuffer(type, name);
    return name != 0 ? nullptr : static_cast<const core::u8*>(buffer.getLocalCopy());
}

}  // namespace ferrix::video
