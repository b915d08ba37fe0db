#pragma once

namespace zell_test
{

/// Blocks of the sound engine hooks not yet freed in this test binary.
long liveZellBlocks();
/// Blocks handed out by the sound engine hooks so far in this test binary.
long zellAllocations();
/// The most bytes the sound engine hooks held at once since the last resetZellPeakBytes.
long long zellPeakBytes();
/// Starts a new peak from the bytes held now.
void resetZellPeakBytes();

}  // namespace zell_test
