#include "io/skipXMLElement.h"

#include "ferrix/core/types.h"

namespace ferrix::io
{

void skipXMLElement(IXMLReader* reader)
{
    // The reader reports an end for empty elements too, so every start has its end.
    core::u32 depth = 0;
    while (reader->read())
    {
        if (reader->getNodeType() == EXNT_ELEMENT)
        {
            ++depth;
        }
        else if (reader->getNodeType() == EXNT_ELEMENT_END)
        {
            if (depth == 0)
            {
                return;
            }
            --depth;
        }
    }
}

}  // namespace ferrix::io
