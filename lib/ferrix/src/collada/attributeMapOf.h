#pragma once

#include "ferrix/collada/SCollada.h"
#include "ferrix/res/pointer.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::res
{
class File;
}

namespace ferrix::video
{
class CVertexAttributeMap;
class CVertexStreams;
}  // namespace ferrix::video

namespace ferrix::collada
{

/// The attribute map of one pass's vertex binding: each shader attribute of pairs fed by the
/// index of the stream of its vertex attribute. The pairs are read from image only when all of
/// pairs.Count lie inside it; a count the file does not hold gives a map with no attribute
/// mapped, as does a null streams. Never null. Main thread.
boost::intrusive_ptr<video::CVertexAttributeMap> attributeMapOf(
    const res::File& image, const video::CVertexStreams* streams,
    const res::vector<SAttributePair>& pairs);

}  // namespace ferrix::collada
