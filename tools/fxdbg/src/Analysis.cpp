#include "fxdbg/Analysis.h"

#include "fxdbg/Decode.h"

namespace fxdbg
{
namespace
{

bool readFlag(PayloadReader& reader, bool& value)
{
    std::uint8_t byte = 0;
    const bool read = reader.u8(byte);
    value = byte != 0;
    return read;
}

}  // namespace

bool decodeGPUAnalysis(const Message& message, std::uint32_t& framesPerConfiguration,
                       std::vector<AnalysisRecord>& records)
{
    PayloadReader reader(message.payload);
    std::uint32_t count = 0;
    if (message.type != GPU_ANALYSIS || !reader.u32(framesPerConfiguration) || !reader.u32(count) ||
        count > message.payload.size())
    {
        return false;
    }
    records.assign(count, {});
    for (AnalysisRecord& record : records)
    {
        if (!reader.str(record.name) || !reader.u64(record.microseconds) ||
            !readFlag(reader, record.skipDraw) || !readFlag(reader, record.pixelViewport) ||
            !readFlag(reader, record.texture1x1) || !reader.u32(record.firstDraw) ||
            !reader.u32(record.lastDraw) || !readFlag(reader, record.scopeFilter))
        {
            return false;
        }
    }
    return reader.atEnd();
}

}  // namespace fxdbg
