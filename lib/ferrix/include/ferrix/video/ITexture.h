#pragma once

#include "ferrix/IReferenceCounted.h"

namespace ferrix::video
{

/// A texture of the video driver, reference counted and held through boost::intrusive_ptr
/// (count 0 at creation). Only its identity is used outside the texture subsystem.
class ITexture : public IReferenceCounted
{
public:
    explicit ITexture(core::s32 initialReferenceCount = 0)
        : IReferenceCounted(initialReferenceCount)
    {
    }
};

}  // namespace ferrix::video
