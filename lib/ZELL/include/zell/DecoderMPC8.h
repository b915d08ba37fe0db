#pragma once

#include "zell/DecoderInterface.h"

namespace zell
{

/// Decoder type 3: Musepack. Each cursor has its own demultiplexer; a cursor plays 16-bit
/// interleaved PCM, cannot seek, and returns to the start only by looping.
class DecoderMPC8 : public DecoderInterface
{
public:
    /// samplingRate: the rate cursors report instead of the stream's, when above 0.
    explicit DecoderMPC8(int samplingRate) : m_samplingRate(samplingRate) {}

    /// A cursor with zero track parameters when the stream is not Musepack (logged); null only
    /// when out of memory.
    [[nodiscard]] DecoderCursorInterface* CreateNewCursor(
        StreamCursorInterface* streamCursor) override;
    int GetType() override { return 3; }

    int GetSamplingRateOverride() const { return m_samplingRate; }

private:
    int m_samplingRate;
};

/// Factory of type 3: param points to an int sampling rate override, or is null (-1, none).
[[nodiscard]] DecoderInterface* DecoderMPC8Factory(void* param);

/// One decoded float sample as 16 bits: scaled by 32768, truncated toward zero, and clamped.
short MpcSampleToShort(float sample);

}  // namespace zell
