#pragma once

#include "ferrix/collada/SAnimationAccessor.h"

#include <vector>

namespace ferrix::res
{
class File;
}

namespace ferrix::collada
{

struct SCollada;

/// Resolves animation's key sources in the data block data of file and checks everything its
/// track will read: sampler and channel counts, the key time storage code, source indices, at
/// least one key with ascending times per channel, key values for every key, the scales and
/// offsets of quantised keys. Fills sources (by source index; sources the animation does not use
/// stay null) and parts. False, logged with the file and animation names, when any check fails.
[[nodiscard]] bool resolveAnimation(const res::File& file, const SAnimation& animation,
                                    pointer<SAnimationData> data,
                                    std::vector<SAnimationSource>& sources,
                                    SAnimationAccessor::SParts& parts);

/// The same for a data block of size bytes held outside the image (a streamed segment, read
/// from storage): every source must lie inside the block.
[[nodiscard]] bool resolveAnimation(const res::File& file, const SAnimation& animation,
                                    const core::u8* block, core::u32 size,
                                    std::vector<SAnimationSource>& sources,
                                    SAnimationAccessor::SParts& parts);

/// True when animation resolves in every in-file data block of root (see resolveAnimation), or
/// when root holds no in-file block.
[[nodiscard]] bool checkAnimationKeys(const res::File& file, const SCollada& root,
                                      const SAnimation& animation);

}  // namespace ferrix::collada
