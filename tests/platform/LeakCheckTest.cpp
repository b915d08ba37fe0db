// The sanitizer build's leak check at the end of every test run, with a thread alive whose
// dynamic TLS block starts 16 bytes into a page (where allocation order puts it, now and then,
// in a whole-program run).
#include "support/MemoryLimitedChild.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <sanitizer/lsan_interface.h>
#include <string>
#include <thread>
#include <vector>

namespace
{

using BlockFunction = char* (*)();

/// A thread that takes its block of the module and waits until it is let go.
class BlockHolder
{
public:
    explicit BlockHolder(BlockFunction block)
        : m_thread(
              [this, block]
              {
                  std::unique_lock lock(m_mutex);
                  m_block = block();
                  m_changed.notify_all();
                  m_changed.wait(lock, [this] { return m_released; });
              })
    {
    }

    ~BlockHolder()
    {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    std::uintptr_t BlockAddress()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_block != nullptr; });
        return reinterpret_cast<std::uintptr_t>(m_block);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    char* m_block = nullptr;
    bool m_released = false;
    std::thread m_thread;
};

std::string LeakCheckWithABlockSixteenBytesIntoAPage()
{
    void* module = dlopen(DYNAMIC_TLS_MODULE, RTLD_NOW);
    if (module == nullptr)
        return std::string("module not loaded: ") + dlerror();
    auto block = reinterpret_cast<BlockFunction>(dlsym(module, "DynamicTlsModuleBlock"));
    if (block == nullptr)
        return "module without its block";
    // Each thread's block comes from the heap after one more pad: the blocks walk through the
    // pages until one starts 16 bytes into one.
    std::vector<std::unique_ptr<char[]>> pads;
    for (int attempt = 0; attempt < 5000; ++attempt)
    {
        pads.push_back(std::make_unique<char[]>(40));
        BlockHolder holder(block);
        if (holder.BlockAddress() % 4096 == 16)
            return __lsan_do_recoverable_leak_check() == 0 ? "checked" : "leaks reported";
    }
    return "no block started 16 bytes into a page";
}

TEST(LeakCheckTest, AThreadWhoseDynamicTlsStartsSixteenBytesIntoAPageIsCheckedToTheEnd)
{
    const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
        std::size_t{1} << 30, LeakCheckWithABlockSixteenBytesIntoAPage);
    EXPECT_TRUE(outcome.returned) << outcome.ending;
    EXPECT_EQ(outcome.text, "checked");
}

}  // namespace
