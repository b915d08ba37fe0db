#pragma once

namespace zell_test
{

/// Blocks of the sound engine hooks not yet freed in this test binary.
long liveZellBlocks();
/// Blocks handed out by the sound engine hooks so far in this test binary.
long zellAllocations();

}  // namespace zell_test
