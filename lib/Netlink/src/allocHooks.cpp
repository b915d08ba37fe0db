#include "Netlink/allocHooks.h"

void* CNetAllocated::operator new(std::size_t size) noexcept
{
    return ::operator new(size, NET_MEMORY_HINT);
}

void CNetAllocated::operator delete(void* ptr) noexcept
{
    CustomFree(ptr);
}

char* NetAllocBytes(std::size_t size)
{
    return static_cast<char*>(::operator new[](size, NET_MEMORY_HINT));
}
