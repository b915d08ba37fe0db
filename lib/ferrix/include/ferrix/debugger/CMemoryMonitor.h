#pragma once

#include "ferrix/core/types.h"
#include "ferrix/debugger/SDebuggerAllocator.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace ferrix::debugger
{

/// The registry of live heap blocks that the allocation hooks feed while their switch is on:
/// each block with its size, the memory context in force, file, line and time, and per context
/// and per context name the live count, live bytes and peak bytes of every allocator. Its own
/// memory comes from SDebuggerAllocator. Every operation holds the monitor's lock, so hooks on
/// any thread may call it; each thread pushes and pops its own context stack, all of them rooted
/// in their own "<default>" context.
class CMemoryMonitor
{
public:
    template <class T>
    using Vector = std::vector<T, SDebuggerAllocator<T>>;
    using String = std::basic_string<char, std::char_traits<char>, SDebuggerAllocator<char>>;
    /// A report's payload. Reports are built in the monitor's own memory, so writing them
    /// allocates nothing through the hooks that would call back into the monitor.
    using Bytes = Vector<core::u8>;

    struct SStats
    {
        core::u32 Count = 0;
        core::u32 Bytes = 0;
        core::u32 PeakBytes = 0;
    };
    /// One live block. File is not copied: the caller keeps it alive (literals or null).
    struct SAlloc
    {
        core::u32 Context;
        core::u32 Size;
        const char* File;
        core::u32 Line;
        core::u64 TimeUs;
    };
    struct SMemoryAllocator
    {
        std::map<const void*, SAlloc, std::less<const void*>,
                 SDebuggerAllocator<std::pair<const void* const, SAlloc>>>
            Allocations;
        String Name;
        core::u32 Reserved = 0;
    };
    /// A node of the context tree; children are keyed by the address of their name.
    struct SContext
    {
        core::u32 Index;
        core::u32 Shared;
        std::map<const char*, SContext*, std::less<const char*>,
                 SDebuggerAllocator<std::pair<const char* const, SContext*>>>
            Children;
        Vector<SStats> Stats;
    };
    /// The sums of every context node bearing one name.
    struct SSharedContext
    {
        String Name;
        Vector<SStats> Stats;
    };
    /// One activity record: Kind 1 registration, 0 release.
    struct SEvent
    {
        core::u8 Kind;
        const void* Address;
        core::u32 Allocator;
        SAlloc Block;
    };

    /// The process-wide monitor, null until getInstance made it and again after process exit.
    static CMemoryMonitor* Instance;
    /// The process-wide monitor, made on first use with the allocator "SYSTEM" (id 0); it is
    /// destroyed at process exit.
    static CMemoryMonitor& getInstance();
    /// Stamps the base time of snapshot block times when the monitor exists.
    static void initBaseTime();

    /// A monitor with the allocator "SYSTEM" only.
    CMemoryMonitor();
    CMemoryMonitor(const CMemoryMonitor&) = delete;
    CMemoryMonitor& operator=(const CMemoryMonitor&) = delete;

    /// Adds an allocator named name; returns its id.
    core::u32 createAllocator(const char* name);
    /// Makes the child of the calling thread's current context named name (compared by address)
    /// current on that thread.
    void pushContext(const char* name);
    /// Returns the calling thread to its previous context; the callers pair it with pushContext.
    void popContext();
    /// Records a block; an address already registered with that allocator changes nothing.
    /// allocator must be an id createAllocator returned.
    void registerAllocationInternal(const void* address, core::u32 size, const char* file,
                                    core::u32 line, core::u32 allocator);
    /// Forgets a block, subtracting it from the context it was registered in; an unknown
    /// address changes nothing.
    void unregisterAllocationInternal(const void* address, core::u32 allocator);

    /// Starts or stops the activity log.
    void setRecording(bool recording);
    /// The switch a client sets with request 27; nothing reads it.
    void setClientFlag(bool value);
    /// Adds a frame marker to the activity log while recording.
    void markFrame();
    /// Blocks and bytes registered and released since the last call: {alloc count, free count,
    /// alloc bytes, free bytes}; the sums start again from zero.
    void takeFrameCounts(core::u32 counts[4]);
    /// The blocks registered from the calling thread since it first registered one; other
    /// threads' blocks never count.
    static core::u32 getThreadAllocCount();

    /// The sums of every context named name for allocator; zero when there is none.
    SStats getSharedStats(const char* name, core::u32 allocator);

    /// Appends the refresh report: allocators with their context sums.
    void writeRefresh(Bytes& out);
    /// Appends the snapshot report named name, with every live block when withBlocks.
    void writeSnapshot(Bytes& out, const char* name, bool withBlocks);
    /// Appends the activity report; the log starts again empty.
    void writeActivity(Bytes& out);

private:
    using Stack = Vector<SContext*>;

    SContext* createContext(const char* name);
    Stack& getThreadContextStack();
    static SStats& statsOf(Vector<SStats>& stats, core::u32 allocator);
    void writeAllocator(Bytes& out, core::u32 allocator);

    std::mutex m_lock;
    Vector<SMemoryAllocator> Allocators;
    Vector<SSharedContext> SharedContexts;
    /// Every context node; a deque keeps their addresses while it grows.
    std::deque<SContext, SDebuggerAllocator<SContext>> Contexts;
    std::map<core::u32, Stack, std::less<core::u32>,
             SDebuggerAllocator<std::pair<const core::u32, Stack>>>
        ThreadStacks;
    core::u64 BaseTime = 0;
    Vector<SEvent> Events;
    bool Recording = false;
    bool m_clientFlag = false;
    core::u32 FrameAllocCount = 0;
    core::u32 FrameFreeCount = 0;
    core::u32 FrameAllocBytes = 0;
    core::u32 FrameFreeBytes = 0;
};

}  // namespace ferrix::debugger
