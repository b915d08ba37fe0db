#pragma once

namespace zell
{

class DecoderInterface;

/// Factory of decoder type 4: the engine's interactive music format (".zln", magic "ZelN"),
/// decoded to 16-bit interleaved PCM. The parameter is ignored; the caller owns the decoder
/// (ZellDelete). Null when out of memory.
[[nodiscard]] DecoderInterface* DecoderNativeFactory(void* param);

}  // namespace zell
