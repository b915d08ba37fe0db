#include "quire/shape_character_def.h"

namespace quire
{

void shape_character_def::read(stream* in)
{
    m_bound.read(in);
}

}  // namespace quire
