#include "ferrix/IReferenceCounted.h"

#include "ferrix/ISharedMemoryBlockHeader.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/memory/allocHooks.h"
#include "support/CountingAllocHooks.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace
{

using ferrix::core::s32;

// Records the order of the teardown calls of one object.
class Tracked : public ferrix::IReferenceCounted
{
public:
    explicit Tracked(std::vector<std::string>& log) : m_log(log) {}
    ~Tracked() override { m_log.push_back("destructor"); }
    void onDelete() override { m_log.push_back("onDelete"); }

private:
    std::vector<std::string>& m_log;
};

TEST(IReferenceCountedTest, LastDropCallsOnDeleteOnceBeforeTheDestructor)
{
    std::vector<std::string> log;
    Tracked* object = new (ferrix::memory::EMH_DEFAULT) Tracked(log);
    object->grab();
    EXPECT_FALSE(object->drop());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(object->drop());
    EXPECT_EQ(log, (std::vector<std::string>{"onDelete", "destructor"}));
}

TEST(IReferenceCountedTest, IntrusivePointerOwnsAFileSystemThatStartsAtZero)
{
    const std::size_t releasesBefore = testing_support::allocCounters().releases;
    {
        boost::intrusive_ptr<ferrix::io::CFileSystem> fileSystem(new (ferrix::memory::EMH_DEFAULT)
                                                                     ferrix::io::CFileSystem());
        EXPECT_EQ(fileSystem->getReferenceCount(), 1);
        boost::intrusive_ptr<ferrix::io::IFileSystem> second = fileSystem;
        EXPECT_EQ(fileSystem->getReferenceCount(), 2);
    }
    // Deleted through the plain global delete, not the release hook.
    EXPECT_EQ(testing_support::allocCounters().releases, releasesBefore);
}

// A header followed by a variable tail of ints, built in one block.
struct Block : ferrix::ISharedMemoryBlockHeader<Block>
{
    static Block* create(s32 tailCount, int* destroyed)
    {
        void* memory =
            FerrixAlloc(sizeof(Block) + sizeof(s32) * tailCount, ferrix::memory::EMH_DEFAULT);
        return new (memory) Block(destroyed);
    }
    explicit Block(int* destroyed) : m_destroyed(destroyed) {}
    ~Block() { ++*m_destroyed; }

    int* m_destroyed;
};

TEST(ISharedMemoryBlockHeaderTest, LastDropDestroysAndFreesTheBlockInOneStep)
{
    int destroyed = 0;
    boost::intrusive_ptr<Block> first(Block::create(16, &destroyed));
    boost::intrusive_ptr<Block> second = first;
    EXPECT_EQ(first->getReferenceCount(), 2);
    first.reset();
    EXPECT_EQ(destroyed, 0);
    second.reset();
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
