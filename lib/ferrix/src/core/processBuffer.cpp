// The process scratch heap: a stack of word-aligned blocks, each framed by a header and a trailer
// word holding its length in words (positive in use, negative free). Space is only taken at the
// top; released blocks merge with free neighbours and give their words back once nothing above
// them is in use. The word below the first block is kept at 0 so it never looks free.
#include "ferrix/core/processBuffer.h"

#include "ferrix/initSteps.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"

namespace ferrix::core
{
namespace
{

constexpr s32 HEAP_USABLE_BYTES = 65536;
constexpr s32 HEAP_USABLE_WORDS = HEAP_USABLE_BYTES / 4;

struct ProcessBufferHeap
{
    s32* start = nullptr;
    s32* end = nullptr;
    s32* top = nullptr;
    bool excessEnabled = true;

    ~ProcessBufferHeap();
};

ProcessBufferHeap s_heap;

void logBlocksInUse(const char* headline)
{
    os::Printer::log(headline, ELL_ERROR);
    for (s32* header = s_heap.start; header < s_heap.top;)
    {
        const s32 length = header[0] < 0 ? -header[0] : header[0];
        if (header[0] > 0)
        {
            os::Printer::logf(ELL_ERROR, "0x%08lx: %8d",
                              reinterpret_cast<unsigned long>(header + 1), length * 4 - 8);
        }
        header += length;
    }
}

void freeHeap()
{
    FerrixFree(s_heap.start - 1);
    s_heap.start = s_heap.end = s_heap.top = nullptr;
}

void createHeap()
{
    s32* words = static_cast<s32*>(operator new[]((HEAP_USABLE_WORDS + 1) * sizeof(s32),
                                                  memory::EMH_DEFAULT));
    words[0] = 0;
    s_heap.start = s_heap.top = words + 1;
    s_heap.end = s_heap.start + HEAP_USABLE_WORDS;
}

ProcessBufferHeap::~ProcessBufferHeap()
{
    if (start == nullptr)
    {
        return;
    }
    if (top > start)
    {
        logBlocksInUse("Destroying process buffer heap with allocated blocks:");
    }
    freeHeap();
}

bool isInHeap(const void* ptr)
{
    return s_heap.start != nullptr && ptr >= s_heap.start && ptr < s_heap.end;
}

const int s_registered = registerInitStep(&processBufferHeapInit);

}  // namespace

void* allocProcessBuffer(s32 size)
{
    if (size < 0)
    {
        os::Printer::logf(ELL_ERROR, "allocProcessBuffer: negative size %d", size);
        return nullptr;
    }
    const s32 words = (size + 3) / 4 + 2;
    const s32 freeWords = s_heap.start ? static_cast<s32>(s_heap.end - s_heap.top) : 0;
    if (words > freeWords)
    {
        return s_heap.excessEnabled ? operator new[](static_cast<std::size_t>(size),
                                                     memory::EMH_DEFAULT)
                                    : nullptr;
    }
    s32* header = s_heap.top;
    s_heap.top += words;
    header[0] = words;
    s_heap.top[-1] = words;
    return header + 1;
}

void releaseProcessBuffer(void* ptr)
{
    if (!isInHeap(ptr))
    {
        // Null, or a general-heap fallback block; both come from and go back to the hook.
        FerrixFree(ptr);
        return;
    }
    s32* header = static_cast<s32*>(ptr) - 1;
    s32 length = header[0];
    header[0] = -length;
    header[length - 1] = -length;

    if (s_heap.top[-1] < 0)
    {
        s_heap.top += s_heap.top[-1];
        if (s_heap.top[-1] < 0)
        {
            s_heap.top += s_heap.top[-1];
        }
        return;
    }

    if (header[-1] < 0)
    {
        header += header[-1];
        length -= header[0];
        header[0] = -length;
        header[length - 1] = -length;
    }
    s32* above = header + length;
    if (above < s_heap.top && above[0] < 0)
    {
        length -= above[0];
        header[0] = -length;
        header[length - 1] = -length;
    }
}

bool isProcessBufferHeapExcessEnabled()
{
    return s_heap.excessEnabled;
}

void setProcessBufferHeapExcessEnabled(bool enabled)
{
    s_heap.excessEnabled = enabled;
}

void processBufferHeapInit(bool start)
{
    if (start)
    {
        if (s_heap.start != nullptr &&
            (s_heap.end - s_heap.start == HEAP_USABLE_WORDS || s_heap.top > s_heap.start))
        {
            return;
        }
        if (s_heap.start != nullptr)
        {
            freeHeap();
        }
        createHeap();
        return;
    }
    if (s_heap.start == nullptr)
    {
        return;
    }
    if (s_heap.top > s_heap.start)
    {
        logBlocksInUse(
            "Freeing process buffer heap would fail due to the following allocated blocks:");
        os::Printer::log("Freeing anyways (at Ferrix exit)", ELL_ERROR);
    }
    freeHeap();
}

}  // namespace ferrix::core
