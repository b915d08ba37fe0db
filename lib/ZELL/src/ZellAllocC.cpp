#include "zell/ZellAllocC.h"

#include "zell/allocHooks.h"

void* _ZellAlloc_c(std::size_t size, const char* file, const char* function, int line)
{
    return ZellAlloc(size, file, function, line);
}

void _ZellFree_c(void* ptr)
{
    ZellFree(ptr);
}
