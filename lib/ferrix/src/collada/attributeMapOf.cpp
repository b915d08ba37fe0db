#include "collada/attributeMapOf.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/res/File.h"
#include "ferrix/video/CVertexAttributeMap.h"
#include "ferrix/video/CVertexStreams.h"

namespace ferrix::collada
{

boost::intrusive_ptr<video::CVertexAttributeMap> attributeMapOf(
    const res::File& image, const video::CVertexStreams* streams,
    const res::vector<SAttributePair>& pairs)
{
    const boost::intrusive_ptr<video::CVertexAttributeMap> map =
        new (memory::EMH_DEFAULT) video::CVertexAttributeMap(nullptr);
    // The checker that runs before a file is used refuses a count past the file, but the loop
    // is bounded here too: the array is taken whole or not at all.
    const SAttributePair* pair = streams != nullptr ? image.array(pairs) : nullptr;
    for (core::u32 i = 0; pair != nullptr && i < pairs.Count; ++i, ++pair)
    {
        core::u8 index = 0;
        for (const video::SVertexStream* s = streams->begin(); s != streams->end(); ++s, ++index)
        {
            if (s->Attribute == pair->Stream && pair->Shader < video::EVA_COUNT)
            {
                map->Map[pair->Shader] = index;
                break;
            }
        }
    }
    return map;
}

}  // namespace ferrix::collada
