#pragma once

#include "zell/DecoderInterface.h"

namespace zell
{

/// Decoder type 2: Ogg Vorbis. Each cursor opens its own library decoder on its stream cursor,
/// so cursors decode independently; a cursor plays 16-bit interleaved PCM and can only rewind.
class DecoderStbVorbis : public DecoderInterface
{
public:
    /// A cursor with zero track parameters when the stream is not Ogg Vorbis (logged); null
    /// only when out of memory.
    [[nodiscard]] DecoderCursorInterface* CreateNewCursor(
        StreamCursorInterface* streamCursor) override;
    int GetType() override { return 2; }
};

/// Factory of type 2; the parameter is ignored.
[[nodiscard]] DecoderInterface* DecoderStbVorbisFactory(void* param);

}  // namespace zell
