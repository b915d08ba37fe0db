#include "quire/as_object.h"

#include "quire/event_id.h"

namespace quire
{

bool as_object::on_event(const event_id&)
{
    return false;
}

void as_object::advance(float) {}

void as_object::this_alive() {}

}  // namespace quire
