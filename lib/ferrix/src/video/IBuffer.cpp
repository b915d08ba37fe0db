#include "ferrix/video/IBuffer.h"

#include "ferrix/memory/allocHooks.h"

#include <cstring>

namespace ferrix::video
{

IBuffer::IBuffer(E_BUFFER_TYPE type, E_BUFFER_USAGE usage, core::u32 size, void* localCopy,
                 core::u8 flags)
    : IReferenceCounted(0),
      m_localCopy(localCopy),
      m_size(size),
      m_type(static_cast<core::u8>(type)),
      m_usage(static_cast<core::u8>(usage)),
      m_flags(flags)
{
    if (size != 0 && localCopy != nullptr)
    {
        markDirty();
    }
}

IBuffer::~IBuffer()
{
    reset(0, nullptr, true);
}

void IBuffer::reset(core::u32 size, void* data, bool takeOwnership)
{
    if (size == 0)
    {
        if ((m_flags & EF_OWNS_DATA) != 0 && m_localCopy != nullptr)
        {
            FerrixFree(m_localCopy);
            markDirty();
        }
        m_localCopy = nullptr;
        m_size = 0;
        m_flags = static_cast<core::u8>((m_flags | EF_OWNS_DATA) & ~EF_STALE);
        return;
    }
    if (data == m_localCopy)
    {
        m_size = size;
        if (data == nullptr)
        {
            m_flags = static_cast<core::u8>((m_flags | EF_OWNS_DATA) & ~EF_STALE);
        }
        else
        {
            setFlags(EF_OWNS_DATA, takeOwnership);
        }
        return;
    }
    if ((m_flags & EF_OWNS_DATA) != 0 && m_localCopy != nullptr)
    {
        FerrixFree(m_localCopy);
    }
    m_localCopy = data;
    if (data != nullptr || size != m_size)
    {
        markDirty();
    }
    m_size = size;
    if (data == nullptr)
    {
        m_flags = static_cast<core::u8>((m_flags | EF_OWNS_DATA) & ~EF_STALE);
    }
    else
    {
        setFlags(EF_OWNS_DATA, takeOwnership);
    }
}

bool IBuffer::copy()
{
    if (((m_flags & EF_OWNS_DATA) != 0 && m_localCopy != nullptr) || m_size == 0 ||
        m_localCopy == nullptr)
    {
        return false;
    }
    void* bytes = FerrixAlloc(m_size, memory::EMH_DEFAULT);
    std::memcpy(bytes, m_localCopy, m_size);
    m_localCopy = bytes;
    m_flags |= EF_OWNS_DATA;
    return true;
}

boost::intrusive_ptr<IBuffer> IBuffer::clone() const
{
    boost::intrusive_ptr<IBuffer> result = cloneImpl();
    if (result && (m_flags & EF_OWNS_DATA) != 0 && result->m_localCopy != nullptr)
    {
        // The clone starts over the same bytes without owning them; a source that owns its
        // bytes may free them, so the clone needs its own.
        result->setFlags(EF_OWNS_DATA, false);
        result->copy();
    }
    return result;
}

const void* IBuffer::map(E_BUFFER_READ_MAP_ACCESS access) const
{
    const core::u32 count = getMapCount();
    if (count != 0)
    {
        setMapState(count + 1, getMapMode());
        return (m_flags & EF_MAPPED_BY_DRIVER) != 0 ? getMappedPtr() : m_localCopy;
    }
    if (access == EBRMA_READ_LOCAL && m_localCopy != nullptr)
    {
        if ((m_flags & EF_STALE) != 0)
        {
            const void* driverBytes = mapImpl(EBRMA_READ);
            if (driverBytes != nullptr)
            {
                std::memcpy(m_localCopy, driverBytes, m_size);
                unmapImpl();
            }
            m_flags = static_cast<core::u8>(m_flags & ~(EF_STALE | EF_MAPPED_BY_DRIVER));
        }
        setMapState(1, EBRMA_READ_LOCAL);
        return m_localCopy;
    }
    if ((m_flags & EF_DIRTY) != 0 || (m_flags & EF_HAS_DRIVER_OBJECT) == 0)
    {
        if (m_localCopy != nullptr)
        {
            setMapState(1, access);
        }
        return m_localCopy;
    }
    return mapImpl(EBRMA_READ);
}

void* IBuffer::map(E_BUFFER_MAP_ACCESS access)
{
    const core::u32 count = getMapCount();
    if (count != 0)
    {
        setMapState(count + 1, getMapMode());
        return (m_flags & EF_MAPPED_BY_DRIVER) != 0 ? getMappedPtr() : m_localCopy;
    }
    if ((m_flags & EF_HAS_DRIVER_OBJECT) != 0 &&
        (access < EBMA_WRITE_LOCAL || m_localCopy == nullptr))
    {
        return mapImpl((static_cast<core::u32>(access) & 1u) | 2u);
    }
    if (m_localCopy == nullptr)
    {
        return nullptr;
    }
    setMapState(1, access);
    markDirty();
    return m_localCopy;
}

void IBuffer::unmap() const
{
    const core::u32 count = getMapCount();
    if (count > 1)
    {
        setMapState(count - 1, getMapMode());
        return;
    }
    if ((m_flags & EF_MAPPED_BY_DRIVER) != 0)
    {
        unmapImpl();
        m_flags = static_cast<core::u8>(m_flags & ~EF_MAPPED_BY_DRIVER);
    }
    m_mapState = 0;
}

}  // namespace ferrix::video
