#pragma once

#include <cstddef>

namespace swf
{

/// Classifies a flash player allocation for the allocation hook; the player always passes 0 and
/// the hook does not use it.
enum MemHint
{
    MEMHINT_DEFAULT = 0
};

}  // namespace swf

/// The flash player's allocation hook, supplied by the program that links the player: a block of
/// the system heap. The game's hook stops the program when memory runs out; should a hook give
/// null all the same, the player logs it and stops rather than write to it.
void* SwfAlloc(std::size_t size, swf::MemHint hint);

/// The flash player's release hook; accepts null. Any block of the allocation hooks may be
/// released here.
void SwfFree(void* ptr);
