#include "ferrix/debugger/CMemoryMonitor.h"

#include "ferrix/os/Timer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{

using ferrix::core::u32;
using ferrix::debugger::CMemoryMonitor;
using Bytes = std::vector<ferrix::core::u8>;

/// Builds an expected report field by field.
struct Expected
{
    Expected& u8(ferrix::core::u8 value)
    {
        bytes.push_back(value);
        return *this;
    }
    Expected& n(u32 value)
    {
        for (int i = 0; i < 4; ++i)
        {
            bytes.push_back(static_cast<ferrix::core::u8>(value >> (8 * i)));
        }
        return *this;
    }
    Expected& text(const std::string& value)
    {
        bytes.insert(bytes.end(), value.begin(), value.end());
        bytes.push_back(0);
        return *this;
    }
    /// count, bytes, peak
    Expected& stats(u32 count, u32 size, u32 peak) { return n(count).n(size).n(peak); }
    Bytes bytes;
};

Bytes refresh(CMemoryMonitor& monitor)
{
    CMemoryMonitor::Bytes out;
    monitor.writeRefresh(out);
    return Bytes(out.begin(), out.end());
}

// Contexts are told apart by the address of their name: "A" twice at two addresses (in address
// order) makes two contexts under one shared name.
const char NAMES[] = "A\0A\0B";
const char* const CONTEXT_A = NAMES;
const char* const CONTEXT_A_AGAIN = NAMES + 2;
const char* const CONTEXT_B = NAMES + 4;

struct Activity
{
    ferrix::core::u8 kind;
    u32 address;
    u32 size;
    std::string file;
};

/// The records of an activity report; empty when it is malformed.
std::vector<Activity> activity(const CMemoryMonitor::Bytes& out)
{
    std::size_t at = 0;
    const auto word = [&](std::size_t bytes)
    {
        u32 value = 0;
        for (std::size_t i = 0; i < bytes && i < 4; ++i)
        {
            value |= static_cast<u32>(out[at + i]) << (8 * i);
        }
        at += bytes;
        return value;
    };
    std::vector<Activity> records(word(4));
    for (Activity& record : records)
    {
        record.kind = out[at++];
        record.address = word(4);
        word(8);  // allocator, context
        record.size = word(4);
        while (out[at] != 0)
        {
            record.file += static_cast<char>(out[at++]);
        }
        ++at;
        word(4 + 8 + 4);  // line, time, reserved
    }
    return at == out.size() ? records : std::vector<Activity>();
}

TEST(CMemoryMonitorTest, AFreshRefreshNamesOnlyTheSystemAllocator)
{
    CMemoryMonitor monitor;
    EXPECT_EQ(refresh(monitor), Expected().n(1).text("SYSTEM").n(0).n(0).n(0).bytes);
}

TEST(CMemoryMonitorTest, UnpairedPopsAndUnknownAllocatorsChangeNothing)
{
    CMemoryMonitor monitor;
    int block = 0;
    monitor.popContext();
    monitor.registerAllocationInternal(&block, 16, nullptr, 0, 7);
    monitor.unregisterAllocationInternal(&block, 7);
    EXPECT_EQ(monitor.createAllocator("POOL"), 1u);
    monitor.registerAllocationInternal(&block, 16, nullptr, 0, 1);
    EXPECT_EQ(monitor.getSharedStats("<default>", 1).Bytes, 16u) << "the root is still current";
    EXPECT_EQ(monitor.getSharedStats("<default>", 0).Bytes, 0u);
}

TEST(CMemoryMonitorTest, EachThreadBooksUnderItsOwnContexts)
{
    CMemoryMonitor monitor;
    int blocks[3] = {};
    const u32 mainCount = CMemoryMonitor::getThreadAllocCount();
    u32 otherCount = 0;
    monitor.pushContext(CONTEXT_A);
    std::thread other(
        [&]
        {
            // A is current on the main thread only: this block goes to this thread's root.
            monitor.registerAllocationInternal(&blocks[0], 24, nullptr, 0, 0);
            monitor.pushContext(CONTEXT_B);
            monitor.registerAllocationInternal(&blocks[1], 8, nullptr, 0, 0);
            monitor.popContext();
            otherCount = CMemoryMonitor::getThreadAllocCount();
        });
    other.join();
    monitor.registerAllocationInternal(&blocks[2], 40, nullptr, 0, 0);
    monitor.popContext();
    EXPECT_EQ(otherCount, 2u) << "the other thread counts its own blocks";
    EXPECT_EQ(CMemoryMonitor::getThreadAllocCount() - mainCount, 1u) << "and this one its own";

    EXPECT_EQ(monitor.getSharedStats("A", 0).Bytes, 40u);
    EXPECT_EQ(monitor.getSharedStats("B", 0).Bytes, 8u);
    EXPECT_EQ(monitor.getSharedStats("<default>", 0).Bytes, 24u);
}

TEST(CMemoryMonitorTest, SumsFollowTheContextOfRegistration)
{
    CMemoryMonitor monitor;
    int blocks[3] = {};
    monitor.registerAllocationInternal(&blocks[0], 100, nullptr, 0, 0);
    monitor.registerAllocationInternal(&blocks[0], 100, nullptr, 0, 0);
    monitor.pushContext(CONTEXT_A);
    monitor.registerAllocationInternal(&blocks[1], 40, nullptr, 0, 0);
    monitor.popContext();
    monitor.pushContext(CONTEXT_A_AGAIN);
    monitor.registerAllocationInternal(&blocks[2], 8, nullptr, 0, 0);
    monitor.pushContext(CONTEXT_B);
    // Released under B: still taken from A, where it was registered.
    monitor.unregisterAllocationInternal(&blocks[1], 0);
    monitor.unregisterAllocationInternal(&blocks[1], 0);
    monitor.popContext();
    monitor.popContext();
    monitor.unregisterAllocationInternal(&blocks[0], 0);

    const Bytes expected = Expected()
                               .n(1)
                               .text("SYSTEM")
                               .n(0)
                               .n(3)  // shared: <default>, A, B
                               .text("<default>")
                               .stats(0, 0, 100)
                               .text("A")
                               .stats(1, 8, 48)
                               .text("B")
                               .stats(0, 0, 0)
                               .n(4)  // contexts: root, A, A again, B under A again
                               .n(0)
                               .stats(0, 0, 100)
                               .n(2)
                               .n(1)
                               .n(2)
                               .n(1)
                               .stats(0, 0, 40)
                               .n(0)
                               .n(1)
                               .stats(1, 8, 8)
                               .n(1)
                               .n(3)
                               .n(2)
                               .stats(0, 0, 0)
                               .n(0)
                               .bytes;
    EXPECT_EQ(refresh(monitor), expected);
}

TEST(CMemoryMonitorTest, SnapshotsAndActivity)
{
    CMemoryMonitor monitor;
    const Expected fresh = Expected().text("SYSTEM").n(0).n(0).n(0);
    CMemoryMonitor::Bytes out;
    monitor.writeSnapshot(out, "Unnamed", false);
    Expected without = Expected().text("Unnamed").n(1);
    without.bytes.insert(without.bytes.end(), fresh.bytes.begin(), fresh.bytes.end());
    EXPECT_EQ(Bytes(out.begin(), out.end()), without.u8(0).bytes);
    out.clear();
    monitor.writeSnapshot(out, "Unnamed", true);
    Expected with = Expected().text("Unnamed").n(1);
    with.bytes.insert(with.bytes.end(), fresh.bytes.begin(), fresh.bytes.end());
    EXPECT_EQ(Bytes(out.begin(), out.end()), with.u8(1).n(0).n(0).bytes);

    // Two null files share one entry; the file table follows first appearance.
    int blocks[3] = {};
    const char* file = "loader.cpp";
    monitor.setRecording(true);
    monitor.registerAllocationInternal(&blocks[0], 4, nullptr, 0, 0);
    monitor.registerAllocationInternal(&blocks[1], 4, file, 12, 0);
    monitor.markFrame();
    monitor.registerAllocationInternal(&blocks[2], 4, nullptr, 0, 0);
    monitor.unregisterAllocationInternal(&blocks[2], 0);
    out.clear();
    monitor.writeSnapshot(out, "Unnamed", true);
    const std::string tail(out.end() - 16, out.end());
    EXPECT_EQ(tail, std::string("\x02\0\0\0\0loader.cpp\0", 16)) << "two texts: empty, file";

    out.clear();
    monitor.writeActivity(out);
    const std::vector<Activity> records = activity(out);
    ASSERT_EQ(records.size(), 5u) << "three registrations, a frame marker and a release";
    EXPECT_EQ(records[1].file, "loader.cpp");
    EXPECT_EQ(records[2].kind, 1);
    EXPECT_EQ(records[2].address, 0u) << "the frame marker";
    EXPECT_EQ(records[2].size, 0u);
    EXPECT_EQ(records[4].kind, 0) << "the release";
    EXPECT_EQ(records[4].size, 4u);
    out.clear();
    monitor.writeActivity(out);
    EXPECT_EQ(Bytes(out.begin(), out.end()), Expected().n(0).bytes) << "the log was emptied";

    u32 counts[4] = {};
    monitor.takeFrameCounts(counts);
    EXPECT_EQ((std::vector<u32>(counts, counts + 4)), (std::vector<u32>{3, 1, 12, 4}));
    monitor.takeFrameCounts(counts);
    EXPECT_EQ((std::vector<u32>(counts, counts + 4)), (std::vector<u32>{0, 0, 0, 0}));
}

}  // namespace
