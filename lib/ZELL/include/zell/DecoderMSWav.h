#pragma once

namespace zell
{

class DecoderInterface;

/// Factory of decoder type 1: RIFF/WAVE files with PCM (8-bit widened to 16) or IMA ADPCM,
/// decoded to 16-bit interleaved PCM. The parameter is ignored; the caller owns the decoder
/// (ZellDelete). Null when out of memory.
[[nodiscard]] DecoderInterface* DecoderMSWavFactory(void* param);

}  // namespace zell
