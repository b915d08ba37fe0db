#pragma once

#include "ferrix/io/IIrrXMLReader.h"

namespace ferrix::io
{

/// Reads past the content of the element the reader stands on, however deep it nests, without
/// recursion; the reader then stands on its end (or the text ended).
void skipXMLElement(IXMLReader* reader);

}  // namespace ferrix::io
