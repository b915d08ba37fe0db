#pragma once

#include "zell/allocHooks.h"

#include <cstddef>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace zell
{

/// Constructs a T in a block of the sound engine's allocation hook. Returns null when the hook
/// has no memory; the caller owns the object and returns it with ZellDelete.
template <typename T, typename... Args>
[[nodiscard]] T* ZellNew(Args&&... args)
{
    void* block = ZellAlloc(sizeof(T), ZELL_MEMHINT_DEFAULT);
    if (block == nullptr)
    {
        return nullptr;
    }
    return new (block) T(std::forward<Args>(args)...);
}

/// Destroys an object made by ZellNew (through its virtual destructor when it has one) and
/// returns its block to the hook. Accepts null.
template <typename T>
void ZellDelete(T* object)
{
    if (object != nullptr)
    {
        object->~T();
        ZellFree(object);
    }
}

/// The deleter of ZellPtr: ZellDelete.
struct ZellDeleter
{
    template <typename T>
    void operator()(T* object) const
    {
        ZellDelete(object);
    }
};

/// An object made by ZellNew, owned.
template <typename T>
using ZellPtr = std::unique_ptr<T, ZellDeleter>;

/// ZellNew into an owner; null when the hook has no memory.
template <typename T, typename... Args>
[[nodiscard]] ZellPtr<T> ZellMakeOwned(Args&&... args)
{
    return ZellPtr<T>(ZellNew<T>(std::forward<Args>(args)...));
}

/// The deleter of ZellBlock: ZellFree.
struct ZellFreeDeleter
{
    void operator()(void* block) const { ZellFree(block); }
};

/// An array of count uninitialised Ts from ZellAlloc, owned; freed with ZellFree.
template <typename T>
using ZellBlock = std::unique_ptr<T[], ZellFreeDeleter>;

/// ZellAlloc of count Ts into an owner; null when the hook has no memory.
template <typename T>
[[nodiscard]] ZellBlock<T> ZellAllocBlock(std::size_t count)
{
    return ZellBlock<T>(static_cast<T*>(ZellAlloc(count * sizeof(T), ZELL_MEMHINT_DEFAULT)));
}

/// Standard-container allocator over the sound engine's hooks.
template <typename T>
struct ZellAllocator
{
    using value_type = T;

    ZellAllocator() = default;
    template <typename U>
    ZellAllocator(const ZellAllocator<U>&)
    {
    }

    T* allocate(std::size_t count)
    {
        return static_cast<T*>(ZellAlloc(count * sizeof(T), ZELL_MEMHINT_DEFAULT));
    }
    void deallocate(T* ptr, std::size_t) { ZellFree(ptr); }

    template <typename U>
    bool operator==(const ZellAllocator<U>&) const
    {
        return true;
    }
};

/// A string held in sound engine memory.
using ZellString = std::basic_string<char, std::char_traits<char>, ZellAllocator<char>>;

/// A growable array held in sound engine memory.
template <typename T>
using ZellVector = std::vector<T, ZellAllocator<T>>;

/// An ordered map held in sound engine memory.
template <typename K, typename V, typename Less = std::less<K>>
using ZellMap = std::map<K, V, Less, ZellAllocator<std::pair<const K, V>>>;

}  // namespace zell
