#pragma once

#include "ferrix/core/aabbox3d.h"
#include "ferrix/memory/allocHooks.h"

#include <boost/pool/object_pool.hpp>
#include <boost/pool/pool.hpp>

#include <cstddef>

namespace ferrix::memory
{

/// Boost pool user allocator taking its chunks from FerrixAlloc (hint EMH_DEFAULT) and giving
/// them back through FerrixFree. malloc never returns null (the hook stops the program instead).
struct SFerrixPoolAllocator
{
    /// Types required of a Boost pool user allocator.
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;

    static char* malloc(size_type bytes)
    {
        return static_cast<char*>(FerrixAlloc(bytes, EMH_DEFAULT));
    }
    static void free(char* block) { FerrixFree(block); }
};

/// Pool of blocks the size of a float CMatrix4, in chunks of 16 to 64 blocks. Main thread only;
/// blocks hold raw memory: construct and destroy matrices in them yourself. All memory goes back
/// to FerrixFree when the program terminates.
extern boost::pool<SFerrixPoolAllocator> Matrix4Pool;

/// Object pool of float boxes, in chunks of 16 to 64 boxes. Main thread only; boxes from
/// construct() go back through destroy(). Every box and chunk is released at termination.
extern boost::object_pool<core::aabbox3df, SFerrixPoolAllocator> Aabbox3dfPool;

}  // namespace ferrix::memory
