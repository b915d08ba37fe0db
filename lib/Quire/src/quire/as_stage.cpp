#include "quire/as_stage.h"

#include "quire/character.h"
#include "quire/player.h"

#include <strings.h>

namespace quire
{

bool as_stage::get_member(const qu_stringi& name, as_value* value)
{
    const bool width = strcasecmp(name.c_str(), "width") == 0;
    if (!width && strcasecmp(name.c_str(), "height") != 0)
    {
        return false;
    }
    player* owner = get_player();
    character* root = owner != nullptr ? owner->get_root_movie() : nullptr;
    value->set_double(root == nullptr ? 0
                      : width         ? root->get_movie_width()
                                      : root->get_movie_height());
    return true;
}

}  // namespace quire
