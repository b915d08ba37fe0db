#include "video/CFixedGLDriver_softStreams.h"

#include "ferrix/os/Printer.h"
#include "ferrix/video/IBuffer.h"

#include <cstring>

namespace ferrix::video::detail
{

CSoftStreamReader::CSoftStreamReader(const CVertexStreams& streams, const core::u8* attributeMap,
                                     core::u32 attribute, const char* source,
                                     const SSoftStreamMessages& messages)
{
    const core::u8 index = attributeMap != nullptr ? attributeMap[attribute] : 255;
    const SVertexStream* stream =
        index < streams.getStreamCount() ? streams.begin() + index : nullptr;
    const char* problem = nullptr;
    if (stream == nullptr || !stream->Buffer)
    {
        problem = messages.Missing;
    }
    else if (stream->ValueType != EVAVT_FLOAT || stream->ComponentCount < 3)
    {
        problem = messages.NotFloat;
    }
    else
    {
        // Only a local copy can be read here: GL buffers cannot be mapped for reading.
        if (stream->Buffer->getLocalCopy() != nullptr)
        {
            m_map.reset(stream, EBRMA_READ);
        }
        problem = m_map.get() == nullptr ? messages.NoClientCopy : nullptr;
        // A stride of 0 means tightly packed values, as GL reads them.
        m_stride = stream->Stride != 0 ? stream->Stride : stream->getValueSize();
    }
    if (problem != nullptr)
    {
        os::Printer::log(source, problem, ELL_ERROR);
    }
}

const void* CSoftStreamReader::address(core::u32 vertex) const
{
    return reinterpret_cast<const core::u8*>(m_map.get()) +
           static_cast<std::size_t>(vertex) * m_stride;
}

core::vector3df CSoftStreamReader::at(core::u32 vertex) const
{
    core::f32 value[3];
    std::memcpy(value, address(vertex), sizeof(value));
    return core::vector3df(value[0], value[1], value[2]);
}

}  // namespace ferrix::video::detail
