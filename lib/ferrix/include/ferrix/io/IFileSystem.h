#pragma once

#include "ferrix/IReferenceCounted.h"

namespace ferrix::io
{

/// All file access of the engine and the game.
class IFileSystem : public IReferenceCounted
{
public:
    explicit IFileSystem(core::s32 initialReferenceCount) : IReferenceCounted(initialReferenceCount)
    {
    }
};

}  // namespace ferrix::io
