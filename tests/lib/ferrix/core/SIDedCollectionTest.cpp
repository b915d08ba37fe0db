#include "ferrix/core/SIDedCollection.h"

#include "ferrix/IReferenceCounted.h"

#include <gtest/gtest.h>

namespace
{

using namespace ferrix;

struct SCounted : IReferenceCounted
{
    SCounted() : IReferenceCounted(0) {}
};

using Collection = core::detail::SIDedCollection<boost::intrusive_ptr<SCounted>, core::u16>;

TEST(SIDedCollectionTest, IdsAreReusedLowestFirstAndTrailingEntriesGo)
{
    Collection collection;
    const boost::intrusive_ptr<SCounted> values[] = {new SCounted(), new SCounted(),
                                                     new SCounted()};
    EXPECT_EQ(collection.insert("a", values[0]), 0);
    EXPECT_EQ(collection.insert("b", values[1]), 1);
    EXPECT_EQ(collection.insert("c", values[2]), 2);
    EXPECT_EQ(collection.insert("c", new SCounted()), Collection::INVALID_ID) << "name taken";

    // Held here too: only a forced removal takes it out, and the holder keeps it alive.
    EXPECT_FALSE(collection.remove(1, false));
    EXPECT_EQ(collection.get(1), values[1]);
    EXPECT_TRUE(collection.remove(1, true));
    EXPECT_EQ(values[1]->getReferenceCount(), 1);
    EXPECT_EQ(collection.getId("b"), Collection::INVALID_ID);
    EXPECT_EQ(collection.insert("d", new SCounted()), 1);
    EXPECT_EQ(collection.size(), 3);

    // Removing the last id drops its entry: the id leads to the invalid entry.
    EXPECT_TRUE(collection.remove(2, true));
    EXPECT_EQ(&collection.getEntry(2), &Collection::invalidEntry());
    EXPECT_EQ(collection.get(2), nullptr);
    EXPECT_EQ(collection.getFirstFreeId(), 2);
    EXPECT_FALSE(collection.remove(2, true));
    EXPECT_EQ(collection.get(500), nullptr);
    EXPECT_EQ(collection.getProperties(500), nullptr);
}

}  // namespace
