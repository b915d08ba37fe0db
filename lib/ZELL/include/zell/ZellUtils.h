#pragma once

#include "zell/DataObj.h"
#include "zell/Handle.h"

namespace zell
{

/// Loading helpers over the engine singleton.
namespace ZellUtils
{

/// Loads the sound file path (a name of the engine's file system) with decoder type
/// decoderType as flags say: asynchronously with ZELL_SOURCE_ASYNC, else now, then copied into
/// memory (LOAD_TO_RAM) or decoded into raw samples (LOAD_AND_DECODE). group goes to the load
/// unchanged. Invalid without an engine or when the file does not load. Game thread.
[[nodiscard]] DataHandle LoadDataSourceFromFileEx(const char* path, int decoderType,
                                                  ZellSourceLoadingFlags flags, int group);

}  // namespace ZellUtils

}  // namespace zell
