// The memory monitor's registry. The allocation hooks call in while their switch is on, from
// any thread, so every entry point takes the lock; reports are built into the monitor's own
// memory under it. Each thread has its own context stack, so a context pushed on one thread
// never books another thread's blocks. A registration of a known address and a release of an
// unknown one change nothing, so mismatched hooks cannot drive the sums below zero.
#include "ferrix/debugger/CMemoryMonitor.h"

#include "ferrix/os/Timer.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace ferrix::debugger
{
namespace
{

constexpr const char* ROOT_CONTEXT = "<default>";

/// The calling thread's stack key: threads are numbered in the order they first use a stack.
core::u32 threadKey()
{
    static std::atomic<core::u32> nextKey{0};
    thread_local const core::u32 key = nextKey++;
    return key;
}

/// The blocks the calling thread registered.
thread_local core::u32 ThreadAllocCount = 0;

void put(CMemoryMonitor::Bytes& out, core::u64 value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i)
    {
        out.push_back(static_cast<core::u8>(value >> (8 * i)));
    }
}

void putU32(CMemoryMonitor::Bytes& out, core::u32 value)
{
    put(out, value, 4);
}

void putText(CMemoryMonitor::Bytes& out, const char* text)
{
    const char* value = text != nullptr ? text : "";
    out.insert(out.end(), value, value + std::strlen(value) + 1);
}

/// Block addresses travel as their low 32 bits: the report format has no room for more.
core::u32 addressWord(const void* address)
{
    return static_cast<core::u32>(reinterpret_cast<std::uintptr_t>(address));
}

void destroyInstance()
{
    if (CMemoryMonitor::Instance != nullptr)
    {
        CMemoryMonitor::Instance->~CMemoryMonitor();
        releaseDebuggerBlock(CMemoryMonitor::Instance);
        CMemoryMonitor::Instance = nullptr;
    }
}

}  // namespace

CMemoryMonitor* CMemoryMonitor::Instance = nullptr;

CMemoryMonitor& CMemoryMonitor::getInstance()
{
    if (Instance == nullptr)
    {
        // Made in the system heap: a plain new would go through the hooks that call in here.
        Instance = new (takeDebuggerBlock(sizeof(CMemoryMonitor))) CMemoryMonitor();
        std::atexit(destroyInstance);
    }
    return *Instance;
}

void CMemoryMonitor::initBaseTime()
{
    if (Instance != nullptr)
    {
        const std::lock_guard<std::mutex> guard(Instance->m_lock);
        Instance->BaseTime = os::Timer::getMicroSeconds();
    }
}

CMemoryMonitor::CMemoryMonitor()
{
    createAllocator("SYSTEM");
}

core::u32 CMemoryMonitor::createAllocator(const char* name)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    Allocators.emplace_back();
    Allocators.back().Name = name != nullptr ? name : "";
    return static_cast<core::u32>(Allocators.size() - 1);
}

// ---- Contexts ----

CMemoryMonitor::SContext* CMemoryMonitor::createContext(const char* name)
{
    core::u32 shared = 0;
    while (shared < SharedContexts.size() && SharedContexts[shared].Name != name)
    {
        ++shared;
    }
    if (shared == SharedContexts.size())
    {
        SharedContexts.emplace_back();
        SharedContexts.back().Name = name;
    }
    Contexts.emplace_back();
    SContext& context = Contexts.back();
    context.Index = static_cast<core::u32>(Contexts.size() - 1);
    context.Shared = shared;
    return &context;
}

CMemoryMonitor::Stack& CMemoryMonitor::getThreadContextStack()
{
    // A thread's stack stays after the thread ends: its contexts live as long as the monitor.
    const auto [found, added] = ThreadStacks.try_emplace(threadKey());
    if (added)
    {
        found->second.push_back(createContext(ROOT_CONTEXT));
    }
    return found->second;
}

void CMemoryMonitor::pushContext(const char* name)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    Stack& stack = getThreadContextStack();
    SContext& current = *stack.back();
    const auto found = current.Children.find(name);
    if (found != current.Children.end())
    {
        stack.push_back(found->second);
        return;
    }
    SContext* child = createContext(name);
    current.Children.emplace(name, child);
    stack.push_back(child);
}

void CMemoryMonitor::popContext()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    Stack& stack = getThreadContextStack();
    // The root stays: an unpaired pop must not leave the stack without a current context.
    if (stack.size() > 1)
    {
        stack.pop_back();
    }
}

// ---- Blocks ----

CMemoryMonitor::SStats& CMemoryMonitor::statsOf(Vector<SStats>& stats, core::u32 allocator)
{
    if (stats.size() <= allocator)
    {
        stats.resize(allocator + 1);
    }
    return stats[allocator];
}

void CMemoryMonitor::registerAllocationInternal(const void* address, core::u32 size,
                                                const char* file, core::u32 line,
                                                core::u32 allocator)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    if (allocator >= Allocators.size())
    {
        return;
    }
    auto& allocations = Allocators[allocator].Allocations;
    if (allocations.count(address) != 0)
    {
        return;
    }
    SContext& context = *getThreadContextStack().back();
    for (SStats* stats : {&statsOf(context.Stats, allocator),
                          &statsOf(SharedContexts[context.Shared].Stats, allocator)})
    {
        ++stats->Count;
        stats->Bytes += size;
        if (stats->Bytes > stats->PeakBytes)
        {
            stats->PeakBytes = stats->Bytes;
        }
    }
    const SAlloc block{context.Index, size, file, line, os::Timer::getMicroSeconds()};
    allocations.emplace(address, block);
    if (Recording)
    {
        Events.push_back({1, address, allocator, block});
    }
    ++FrameAllocCount;
    FrameAllocBytes += size;
    ++ThreadAllocCount;
}

void CMemoryMonitor::unregisterAllocationInternal(const void* address, core::u32 allocator)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    if (allocator >= Allocators.size())
    {
        return;
    }
    auto& allocations = Allocators[allocator].Allocations;
    const auto found = allocations.find(address);
    if (found == allocations.end())
    {
        return;
    }
    const SAlloc& block = found->second;
    SContext& context = Contexts[block.Context];
    for (SStats* stats : {&statsOf(context.Stats, allocator),
                          &statsOf(SharedContexts[context.Shared].Stats, allocator)})
    {
        --stats->Count;
        stats->Bytes -= block.Size;
    }
    if (Recording)
    {
        SAlloc release = block;
        release.TimeUs = os::Timer::getMicroSeconds();
        Events.push_back({0, address, allocator, release});
    }
    ++FrameFreeCount;
    FrameFreeBytes += block.Size;
    allocations.erase(found);
}

// ---- Recording and frame sums ----

void CMemoryMonitor::setRecording(bool recording)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    Recording = recording;
}

void CMemoryMonitor::setClientFlag(bool value)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    m_clientFlag = value;
}

void CMemoryMonitor::markFrame()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    if (Recording)
    {
        Events.push_back({1, nullptr, 0, {0, 0, nullptr, 0, 0}});
    }
}

void CMemoryMonitor::takeFrameCounts(core::u32 counts[4])
{
    const std::lock_guard<std::mutex> guard(m_lock);
    counts[0] = FrameAllocCount;
    counts[1] = FrameFreeCount;
    counts[2] = FrameAllocBytes;
    counts[3] = FrameFreeBytes;
    FrameAllocCount = FrameFreeCount = FrameAllocBytes = FrameFreeBytes = 0;
}

core::u32 CMemoryMonitor::getThreadAllocCount()
{
    return ThreadAllocCount;
}

// ---- Reports ----

CMemoryMonitor::SStats CMemoryMonitor::getSharedStats(const char* name, core::u32 allocator)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    for (SSharedContext& shared : SharedContexts)
    {
        if (name != nullptr && shared.Name == name)
        {
            return statsOf(shared.Stats, allocator);
        }
    }
    return {};
}

void CMemoryMonitor::writeAllocator(Bytes& out, core::u32 allocator)
{
    putText(out, Allocators[allocator].Name.c_str());
    putU32(out, Allocators[allocator].Reserved);
    const auto putStats = [&](Vector<SStats>& stats)
    {
        const SStats& sums = statsOf(stats, allocator);
        putU32(out, sums.Count);
        putU32(out, sums.Bytes);
        putU32(out, sums.PeakBytes);
    };
    putU32(out, static_cast<core::u32>(SharedContexts.size()));
    for (SSharedContext& shared : SharedContexts)
    {
        putText(out, shared.Name.c_str());
        putStats(shared.Stats);
    }
    putU32(out, static_cast<core::u32>(Contexts.size()));
    for (SContext& context : Contexts)
    {
        putU32(out, context.Shared);
        putStats(context.Stats);
        putU32(out, static_cast<core::u32>(context.Children.size()));
        for (const auto& [name, child] : context.Children)
        {
            putU32(out, child->Index);
        }
    }
}

void CMemoryMonitor::writeRefresh(Bytes& out)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    putU32(out, static_cast<core::u32>(Allocators.size()));
    for (core::u32 allocator = 0; allocator < Allocators.size(); ++allocator)
    {
        writeAllocator(out, allocator);
    }
}

void CMemoryMonitor::writeSnapshot(Bytes& out, const char* name, bool withBlocks)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    putText(out, name);
    putU32(out, static_cast<core::u32>(Allocators.size()));
    for (core::u32 allocator = 0; allocator < Allocators.size(); ++allocator)
    {
        writeAllocator(out, allocator);
        out.push_back(withBlocks ? 1 : 0);
        if (!withBlocks)
        {
            continue;
        }
        const auto& allocations = Allocators[allocator].Allocations;
        Vector<const char*> files;
        putU32(out, static_cast<core::u32>(allocations.size()));
        for (const auto& [address, block] : allocations)
        {
            core::u32 fileIndex = 0;
            while (fileIndex < files.size() && files[fileIndex] != block.File)
            {
                ++fileIndex;
            }
            if (fileIndex == files.size())
            {
                files.push_back(block.File);
            }
            putU32(out, addressWord(address));
            putU32(out, block.Context);
            putU32(out, block.Size);
            putU32(out, fileIndex);
            putU32(out, block.Line);
            put(out, block.TimeUs >= BaseTime ? block.TimeUs - BaseTime : 0, 8);
            putU32(out, 0);
        }
        putU32(out, static_cast<core::u32>(files.size()));
        for (const char* file : files)
        {
            putText(out, file);
        }
    }
}

void CMemoryMonitor::writeActivity(Bytes& out)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    putU32(out, static_cast<core::u32>(Events.size()));
    for (const SEvent& event : Events)
    {
        out.push_back(event.Kind);
        putU32(out, addressWord(event.Address));
        putU32(out, event.Allocator);
        putU32(out, event.Block.Context);
        putU32(out, event.Block.Size);
        putText(out, event.Block.File);
        putU32(out, event.Block.Line);
        put(out, event.Block.TimeUs, 8);
        putU32(out, 0);
    }
    Events.clear();
}

}  // namespace ferrix::debugger
