#include "ferrix/video/CVertexAttributeMap.h"

#include "ferrix/video/CVertexStreams.h"

namespace ferrix::video
{

CVertexAttributeMap::CVertexAttributeMap(const CVertexStreams* streams) : IReferenceCounted(0)
{
    for (core::u8& entry : Map)
    {
        entry = 255;
    }
    if (streams == nullptr)
    {
        return;
    }
    core::u8 index = 0;
    for (const SVertexStream* s = streams->begin(); s != streams->end(); ++s, ++index)
    {
        if (s->Attribute < EVA_COUNT)
        {
            Map[s->Attribute] = index;
        }
    }
}

}  // namespace ferrix::video
