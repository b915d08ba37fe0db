#include "quire/character_def.h"

namespace quire
{

bool character_def::point_test_local(float, float)
{
    return false;
}

void character_def::get_bound(rect*) {}

}  // namespace quire
