#pragma once

#include "ferrix/core/types.h"

#include <new>

namespace ferrix
{

/// Reference-count header of an object T built together with its variable-size tail in one
/// memory block from FerrixAlloc. T derives from this header first, so the block begins with it.
/// No virtual operations: the last drop runs ~T and frees the whole block in one step.
template <class T>
class ISharedMemoryBlockHeader
{
public:
    explicit ISharedMemoryBlockHeader(core::s32 initialReferenceCount = 0)
        : m_referenceCount(initialReferenceCount)
    {
    }
    ISharedMemoryBlockHeader(const ISharedMemoryBlockHeader&) = delete;
    ISharedMemoryBlockHeader& operator=(const ISharedMemoryBlockHeader&) = delete;

    /// Adds one reference.
    void grab() const { ++m_referenceCount; }

    /// Removes one reference; at zero destroys the T and frees its block.
    void drop() const
    {
        if (--m_referenceCount > 0)
        {
            return;
        }
        T* object = static_cast<T*>(const_cast<ISharedMemoryBlockHeader*>(this));
        object->~T();
        ::operator delete(static_cast<void*>(object));
    }

    /// The current number of references.
    core::s32 getReferenceCount() const { return m_referenceCount; }

protected:
    ~ISharedMemoryBlockHeader() = default;

private:
    mutable core::s32 m_referenceCount;
};

/// boost::intrusive_ptr hooks.
template <class T>
void intrusive_ptr_add_ref(const ISharedMemoryBlockHeader<T>* object)
{
    object->grab();
}
template <class T>
void intrusive_ptr_release(const ISharedMemoryBlockHeader<T>* object)
{
    object->drop();
}

}  // namespace ferrix
