#include "quire/ref_counted.h"

#include <gtest/gtest.h>

namespace
{

/// Counts its destructions.
class Counted : public quire::ref_counted
{
public:
    explicit Counted(int* destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

TEST(RefCountedTest, LastStrongReferenceDestroys)
{
    int destroyed = 0;
    quire::smart_ptr<Counted> first(new Counted(&destroyed));
    EXPECT_EQ(first->get_ref_count(), 1);
    {
        quire::smart_ptr<Counted> second = first;
        EXPECT_EQ(first->get_ref_count(), 2);
        second = second.get();  // assigning the held pointer changes nothing
        EXPECT_EQ(first->get_ref_count(), 2);
    }
    EXPECT_EQ(destroyed, 0);
    first = nullptr;
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCountedTest, WeakPointerReadsNullOnceTheObjectDies)
{
    int destroyed = 0;
    quire::smart_ptr<Counted> strong(new Counted(&destroyed));
    quire::weak_ptr<Counted> weak(strong.get());
    quire::weak_ptr<Counted> other = weak;
    EXPECT_EQ(weak.get(), strong.get());
    strong = nullptr;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(weak.get(), nullptr);
    // The proxy is still held by the other weak pointer; reassigning frees it (ASan checks).
    other = nullptr;
    EXPECT_EQ(other.get(), nullptr);
}

}  // namespace
