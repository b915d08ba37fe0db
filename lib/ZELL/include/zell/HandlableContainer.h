#pragma once

#include "zell/ZellMemory.h"

#include <cstdint>

namespace zell
{

class Handlable;

/// An engine table of handlable objects by ascending id. The table owns the objects only as far
/// as Clear deletes them. Guarded by the caller's AccessController.
class HandlableContainer : public ZellMap<std::int64_t, Handlable*>
{
public:
    /// Copies every entry of other with an object, overwriting entries with the same id; other
    /// is left unchanged.
    void Merge(const HandlableContainer& other);
    /// Deletes every object through the engine's free hook and empties the table.
    void Clear();
};

}  // namespace zell
