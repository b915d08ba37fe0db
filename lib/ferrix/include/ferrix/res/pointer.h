#pragma once

#include "ferrix/core/types.h"

// The 32-bit word shapes of a relocated scene-file image. The file stores pointers as 32-bit
// addresses; after relocation every listed word holds a checked offset instead of an address,
// so records keep their stored size on a 64-bit build. Words are resolved through the loaded
// res::File, which checks every access against the block it lands in.

namespace ferrix::res
{

/// Set in a relocated word that designates the dependency file rather than the file itself.
constexpr core::u32 DEPENDENCY_SELECTOR = 0x80000000u;

/// A pointer word of a relocated image: 0 is null; bit 31 selects the dependency file; the
/// other bits are an offset into the selected file's image (resolved by File::get).
template <class T>
struct pointer
{
    core::u32 Word;

    bool isNull() const { return Word == 0; }
};

/// A library or array inside a record: a count followed by a pointer word to the first item.
template <class T>
struct vector
{
    core::u32 Count;
    pointer<T> Data;
};

/// Data kept in the trailing bytes of a file and read when needed: reference count, file
/// offset, size in bytes, and a runtime slot the file stores as 0 (the loaded data is kept
/// outside the image, never in this slot).
struct onDemandPointer
{
    core::s32 ReferenceCount;
    core::u32 Offset;
    core::u32 Size;
    core::u32 RuntimeSlot;
};

static_assert(sizeof(pointer<char>) == 4 && sizeof(vector<char>) == 8);
static_assert(sizeof(onDemandPointer) == 16);

}  // namespace ferrix::res
