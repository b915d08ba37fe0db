#include "scene/keyedSort.h"

#include "ferrix/initSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

using namespace ferrix;
using ferrix::scene::detail::keyedSort;
using ferrix::scene::detail::SSortKey;

/// An entry ordered by (major, minor); its key carries major only, or major and minor, so runs of
/// equal keys have to be finished by the less-than. It owns memory, so moves must be moves.
struct Entry
{
    core::s64 major = 0;
    int minor = 0;
    std::unique_ptr<int> id;
    bool operator<(const Entry& other) const
    {
        return major != other.major ? major < other.major : minor < other.minor;
    }
};

SSortKey majorKey(const Entry& entry)
{
    const auto bits = static_cast<core::u64>(entry.major) ^ (1ull << 63);
    return {bits >> 40, bits};
}

std::vector<Entry> makeEntries(std::size_t count, int majors, unsigned seed)
{
    std::vector<Entry> entries(count);
    unsigned state = seed;
    for (std::size_t i = 0; i < count; ++i)
    {
        state = state * 1103515245u + 12345u;
        // Majors spread over the whole 64 bits, negative ones included.
        entries[i].major = static_cast<core::s64>((state >> 8) % static_cast<unsigned>(majors)) *
                               0x0123456789ABLL -
                           0x7000000000000LL;
        entries[i].minor = static_cast<int>((state >> 4) % 7);
        entries[i].id = std::make_unique<int>(static_cast<int>(i));
    }
    return entries;
}

TEST(keyedSortTest, SortsByTheKeyThenByTheEntriesOwnOrderWithinTies)
{
    ASSERT_TRUE(ferrix::init());
    struct Case
    {
        const char* what;
        std::size_t count;
        int majors;
    };
    const Case cases[] = {
        {"empty", 0, 1},
        {"one", 1, 1},
        {"all keys equal", 500, 1},
        {"few distinct keys", 3000, 5},
        {"mostly distinct", 3000, 2000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<Entry> entries = makeEntries(c.count, c.majors, 11);
        keyedSort(entries.data(), static_cast<core::u32>(entries.size()), majorKey);
        EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end()));
        // Every entry is still there exactly once.
        std::vector<int> ids;
        for (const Entry& entry : entries)
        {
            ASSERT_NE(entry.id, nullptr);
            ids.push_back(*entry.id);
        }
        std::sort(ids.begin(), ids.end());
        for (std::size_t i = 0; i < ids.size(); ++i)
        {
            EXPECT_EQ(ids[i], static_cast<int>(i));
        }
    }
    ferrix::exit();
}

}  // namespace
