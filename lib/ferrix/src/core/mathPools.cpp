#include "ferrix/memory/mathPools.h"

#include "ferrix/core/CMatrix4.h"

namespace ferrix::memory
{

namespace
{
// Small chunks: both pools serve occasional temporaries, not bulk storage. A pool's first
// chunk holds 16 blocks and each further chunk doubles that, up to 64 blocks.
constexpr std::size_t POOL_CHUNK_BLOCKS = 16;
constexpr std::size_t POOL_MAX_CHUNK_BLOCKS = 64;
}  // namespace

boost::pool<SFerrixPoolAllocator> Matrix4Pool(sizeof(core::matrix4), POOL_CHUNK_BLOCKS,
                                              POOL_MAX_CHUNK_BLOCKS);

boost::object_pool<core::aabbox3df, SFerrixPoolAllocator> Aabbox3dfPool(POOL_CHUNK_BLOCKS,
                                                                        POOL_MAX_CHUNK_BLOCKS);

}  // namespace ferrix::memory
