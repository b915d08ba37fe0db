#pragma once

#include "quire/as_object.h"
#include "quire/ref_counted.h"

namespace quire
{

/// The object of an active `with` block and the end of its block in the action buffer.
struct with_stack_entry
{
    smart_ptr<as_object> m_object;
    int m_block_end = 0;
};

}  // namespace quire
