#pragma once

#include "fxdbg/Connection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fxdbg
{

/// One analysed frame: what was taken away, where, and how long the frame took.
struct AnalysisRecord
{
    std::string name;
    std::uint64_t microseconds = 0;
    bool skipDraw = false;
    bool pixelViewport = false;
    bool texture1x1 = false;
    std::uint32_t firstDraw = 0;
    std::uint32_t lastDraw = 0;
    bool scopeFilter = false;
};

/// A GPU_ANALYSIS message: the frames measured per configuration and every record; false when
/// it is not one or is malformed.
[[nodiscard]] bool decodeGPUAnalysis(const Message& message, std::uint32_t& framesPerConfiguration,
                                     std::vector<AnalysisRecord>& records);

}  // namespace fxdbg
