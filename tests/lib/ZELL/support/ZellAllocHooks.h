#pragma once

namespace zell_test
{

/// Blocks of the sound engine hooks not yet freed in this test binary.
long liveZellBlocks();

}  // namespace zell_test
