#pragma once

#include "zell/DecoderInterface.h"

namespace zell
{

/// Decoder type 0: headerless PCM described by the track parameters it was made with.
class DecoderRaw : public DecoderInterface
{
public:
    /// Copies params; null gives zero parameters, so every source built on it is refused.
    explicit DecoderRaw(const TrackParams* params);

    [[nodiscard]] DecoderCursorInterface* CreateNewCursor(
        StreamCursorInterface* streamCursor) override;
    int GetType() override { return 0; }
    /// The decoder's own track parameters.
    void* GetParam() override { return &m_trackParams; }

private:
    TrackParams m_trackParams;
};

/// Factory of type 0: param points to a TrackParams or is null.
[[nodiscard]] DecoderInterface* DecoderRawFactory(void* param);

}  // namespace zell
