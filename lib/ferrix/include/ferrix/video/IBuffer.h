#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/types.h"

#include <boost/intrusive_ptr.hpp>

#include <type_traits>

namespace ferrix::video
{

/// What a buffer holds: vertex values or indices. Values 2 to 4 exist but get no driver object.
enum E_BUFFER_TYPE
{
    EBT_VERTEX = 0,
    EBT_INDEX = 1
};

/// How a buffer's contents change; EBU_CLIENT_MEMORY buffers never leave client memory.
enum E_BUFFER_USAGE
{
    EBU_STATIC = 0,
    EBU_DYNAMIC = 1,
    EBU_STREAM = 2,
    EBU_CLIENT_MEMORY = 4
};

/// Accesses of the read map; they share their numbering with E_BUFFER_MAP_ACCESS.
enum E_BUFFER_READ_MAP_ACCESS
{
    /// Read from whichever store is current.
    EBRMA_READ = 0,
    /// Read the local copy, refreshed from the driver object first when it is stale.
    EBRMA_READ_LOCAL = 1
};

/// Accesses of the writable map.
enum E_BUFFER_MAP_ACCESS
{
    /// Write only, through the driver object when one exists.
    EBMA_WRITE = 2,
    /// Read and write, through the driver object when one exists.
    EBMA_READ_WRITE = 3,
    /// Write only, into the local copy when there is one.
    EBMA_WRITE_LOCAL = 4,
    /// Read and write, in the local copy when there is one.
    EBMA_READ_WRITE_LOCAL = 5
};

/// A block of bytes in client memory, in a driver object, or in both. All reading and writing
/// goes through map and the matching unmap; maps nest and are counted. Count 0 at construction.
/// Rendering thread only.
class IBuffer : public IReferenceCounted
{
public:
    /// Flag bits.
    enum E_FLAG : core::u8
    {
        EF_OWNS_DATA = 0x01,
        EF_DIRTY = 0x02,
        EF_STALE = 0x04,
        EF_HAS_DRIVER_OBJECT = 0x08,
        EF_UPLOAD_FAILED = 0x10,
        EF_MAPPED_BY_DRIVER = 0x20
    };

    /// A buffer of size bytes over localCopy (may be null); flags usually carries EF_OWNS_DATA,
    /// in which case localCopy must come from FerrixAlloc and is freed with FerrixFree. Marked
    /// dirty when it has data, a size and is not client memory.
    IBuffer(E_BUFFER_TYPE type, E_BUFFER_USAGE usage, core::u32 size, void* localCopy,
            core::u8 flags);
    /// Frees an owned local copy.
    ~IBuffer() override;

    /// New contents: size bytes at data (null for none), owned when takeOwnership. Same pointer
    /// as now: only size and ownership change and nothing is marked dirty.
    void reset(core::u32 size, void* data, bool takeOwnership);
    /// Gives the buffer a private copy of its local copy; false when it already owns one, has
    /// no local copy or has size 0.
    bool copy();
    /// A new buffer of the same driver class; it owns a private copy when this one owns its
    /// bytes, else it shares them. Null when the driver cannot make one.
    [[nodiscard]] boost::intrusive_ptr<IBuffer> clone() const;

    /// Maps for reading; null (state unchanged) when there is nothing to read. Pair with unmap.
    const void* map(E_BUFFER_READ_MAP_ACCESS access) const;
    /// Maps for writing (a local write marks the buffer dirty); null when nothing can be
    /// written. Pair with unmap.
    void* map(E_BUFFER_MAP_ACCESS access);
    /// Ends one map; the outermost one releases a driver mapping.
    void unmap() const;

    /// Uploads to the driver object when needed; dropLocalCopy asks the driver to free the local
    /// copy after a successful upload. False when the driver could not bind the buffer.
    [[nodiscard]] bool bind(bool dropLocalCopy = false) { return bindImpl(dropLocalCopy); }
    /// Unbinds the driver object.
    void unbind() { unbindImpl(); }
    /// Switches the buffer to usage: a driver object is unbound first, and the buffer is marked
    /// dirty when the new usage is not client memory and it has a local copy. Nothing when the
    /// usage is already usage.
    void changeUsage(E_BUFFER_USAGE usage)
    {
        if (m_usage == usage)
        {
            return;
        }
        if ((m_flags & EF_HAS_DRIVER_OBJECT) != 0)
        {
            unbindImpl();
        }
        m_usage = static_cast<core::u8>(usage);
        if (m_localCopy != nullptr)
        {
            markDirty();
        }
    }

    E_BUFFER_TYPE getType() const { return static_cast<E_BUFFER_TYPE>(m_type); }
    E_BUFFER_USAGE getUsage() const { return static_cast<E_BUFFER_USAGE>(m_usage); }
    core::u32 getSize() const { return m_size; }
    /// The bytes in client memory, or null; owned by the buffer when EF_OWNS_DATA is set.
    void* getLocalCopy() const { return m_localCopy; }
    /// E_FLAG bits.
    core::u8 getFlags() const { return m_flags; }
    /// Number of nested maps (0 when not mapped).
    core::u32 getMapCount() const { return m_mapState & MAP_COUNT_MASK; }
    /// The access value of the outermost map.
    core::u32 getMapMode() const { return static_cast<core::u32>(m_mapState) >> MAP_MODE_SHIFT; }

protected:
    /// Uploads the local copy when dirty; see bind.
    [[nodiscard]] virtual bool bindImpl(bool dropLocalCopy) = 0;
    virtual void unbindImpl() = 0;
    /// Maps the driver object with access 0, 2 or 3 and sets the map state; null on failure.
    virtual void* mapImpl(core::u32 access) const = 0;
    virtual void unmapImpl() const = 0;
    /// The pointer of the current driver mapping.
    virtual void* getMappedPtr() const = 0;
    /// A buffer of the driver class with this type, usage and size over the same local copy,
    /// not owning it.
    virtual boost::intrusive_ptr<IBuffer> cloneImpl() const = 0;

    /// Sets or clears flag bits; for the driver classes.
    void setFlags(core::u8 bits, bool on) const
    {
        m_flags =
            on ? static_cast<core::u8>(m_flags | bits) : static_cast<core::u8>(m_flags & ~bits);
    }
    /// Sets the nesting count and the access of the outermost map.
    void setMapState(core::u32 count, core::u32 mode) const
    {
        m_mapState = static_cast<core::u8>((count & MAP_COUNT_MASK) | (mode << MAP_MODE_SHIFT));
    }
    /// Switches the usage (a driver whose upload failed falls back to client memory).
    void setUsage(E_BUFFER_USAGE usage) { m_usage = static_cast<core::u8>(usage); }

private:
    static constexpr core::u8 MAP_COUNT_MASK = 0x1F;
    static constexpr core::u32 MAP_MODE_SHIFT = 5;

    void markDirty() const
    {
        if (m_usage != EBU_CLIENT_MEMORY)
        {
            m_flags |= EF_DIRTY;
        }
    }

    void* m_localCopy;
    core::u32 m_size;
    core::u8 m_type;
    core::u8 m_usage;
    mutable core::u8 m_flags;
    mutable core::u8 m_mapState = 0;
};

/// Maps a buffer for the life of the guard and points at its mapped bytes + an offset; a
/// const T maps for reading (access is an E_BUFFER_READ_MAP_ACCESS), else for writing (an
/// E_BUFFER_MAP_ACCESS). get() is null when there is no buffer or the map failed. The buffer
/// is not owned: its holder keeps it alive while the guard maps it.
template <class T>
class SBufferMapGuard
{
public:
    SBufferMapGuard() = default;
    SBufferMapGuard(IBuffer* buffer, core::u32 offset, core::u32 access)
    {
        reset(buffer, offset, access);
    }
    ~SBufferMapGuard() { reset(nullptr, 0, 0); }
    SBufferMapGuard(const SBufferMapGuard&) = delete;
    SBufferMapGuard& operator=(const SBufferMapGuard&) = delete;

    /// Unmaps the current buffer, then maps buffer (when not null).
    void reset(IBuffer* buffer, core::u32 offset, core::u32 access)
    {
        if (m_pointer != nullptr)
        {
            m_buffer->unmap();
        }
        m_buffer = buffer;
        m_pointer = nullptr;
        if (buffer == nullptr)
        {
            return;
        }
        using Byte = std::conditional_t<std::is_const_v<T>, const core::u8, core::u8>;
        Byte* bytes;
        if constexpr (std::is_const_v<T>)
        {
            bytes = static_cast<Byte*>(static_cast<const IBuffer*>(buffer)->map(
                static_cast<E_BUFFER_READ_MAP_ACCESS>(access)));
        }
        else
        {
            bytes = static_cast<Byte*>(buffer->map(static_cast<E_BUFFER_MAP_ACCESS>(access)));
        }
        if (bytes != nullptr)
        {
            m_pointer = reinterpret_cast<T*>(bytes + offset);
        }
    }
    /// The first mapped value, or null.
    T* get() const { return m_pointer; }

private:
    IBuffer* m_buffer = nullptr;
    T* m_pointer = nullptr;
};

}  // namespace ferrix::video
