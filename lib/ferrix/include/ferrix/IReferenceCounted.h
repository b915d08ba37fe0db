#pragma once

#include "ferrix/core/types.h"

#include <boost/intrusive_ptr.hpp>

#include <cassert>

namespace ferrix
{

/// Intrusive reference count of polymorphic engine objects, held through boost::intrusive_ptr.
/// An object starts at the count its class asks for: 1 for those a create function adopts
/// (see adopt), 0 for those wrapped at once. Main thread only: the count is neither atomic nor
/// locked.
class IReferenceCounted
{
public:
    explicit IReferenceCounted(core::s32 initialReferenceCount = 1)
        : m_referenceCount(initialReferenceCount)
    {
    }
    IReferenceCounted(const IReferenceCounted&) = delete;
    IReferenceCounted& operator=(const IReferenceCounted&) = delete;
    virtual ~IReferenceCounted() = default;

    /// Called once, just before the last drop deletes the object, while it is still whole.
    virtual void onDelete() {}

    /// Adds one reference.
    void grab() const { ++m_referenceCount; }

    /// Removes one reference; at zero calls onDelete, deletes the object and returns true.
    bool drop() const
    {
        if (--m_referenceCount > 0)
        {
            return false;
        }
        IReferenceCounted* self = const_cast<IReferenceCounted*>(this);
        self->onDelete();
        delete self;
        return true;
    }

    /// The current number of references.
    core::s32 getReferenceCount() const { return m_referenceCount; }

private:
    mutable core::s32 m_referenceCount;
};

/// Takes over the one reference a newly made object starts with; null stays null.
template <class T>
boost::intrusive_ptr<T> adopt(T* object)
{
    assert(object == nullptr || object->getReferenceCount() == 1);
    return boost::intrusive_ptr<T>(object, false);
}

/// boost::intrusive_ptr hooks.
inline void intrusive_ptr_add_ref(const IReferenceCounted* object)
{
    object->grab();
}
inline void intrusive_ptr_release(const IReferenceCounted* object)
{
    object->drop();
}

}  // namespace ferrix
