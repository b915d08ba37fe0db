#include "ferrix/ps/psMemory.h"

#include "ferrix/memory/allocHooks.h"

namespace ferrix::ps
{

void* PS_NEW(unsigned long size)
{
    return FerrixAlloc(size, memory::EMH_DEFAULT);
}

void PS_FREE(void* address)
{
    FerrixFree(address);
}

}  // namespace ferrix::ps
