#include "ferrix/collada/CEventsManager.h"

#include "ferrix/collada/SAnimationAccessor.h"
#include "res/RelocatedImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace ferrix;
using namespace ferrix::collada;
using testing_support::RelocatedImage;

namespace
{

struct SEventKey
{
    core::s32 time;
    std::vector<const char*> names;
};

/// An image holding one events record; returns the record's offset.
core::u32 writeEvents(RelocatedImage& image, core::u32 storage, const std::vector<SEventKey>& keys)
{
    const core::u32 record = image.alloc(sizeof(SAnimationEvents));
    const auto count = static_cast<core::u32>(keys.size());
    image.put(record, storage);
    image.put(record + 8, count);
    const core::u32 size = keyTimeElementSize(storage) != 0 ? keyTimeElementSize(storage) : 4;
    std::vector<unsigned char> packed(size * count);
    const core::u32 lists = image.alloc(8 * count);
    for (core::u32 k = 0; k < count; ++k)
    {
        // Little-endian: the low bytes of the time are the stored element.
        const auto value = static_cast<core::u32>(keys[k].time);
        std::memcpy(packed.data() + size * k, &value, size);
        const auto nameCount = static_cast<core::u32>(keys[k].names.size());
        const core::u32 names = image.alloc(4 * nameCount);
        for (core::u32 n = 0; n < nameCount; ++n)
        {
            image.pointer(names + 4 * n, image.string(keys[k].names[n]));
        }
        image.put(lists + 8 * k, nameCount);
        image.pointer(lists + 8 * k + 4, names);
    }
    image.pointer(record + 12, image.place(packed.data(), size * count));
    image.put(record + 16, count);
    image.pointer(record + 20, lists);
    return record;
}

struct Events : ::testing::Test
{
    static void record(const STriggeredEvent& event, void* userData)
    {
        static_cast<Events*>(userData)->fired.push_back(std::string(event.Name) + "@" +
                                                        std::to_string(event.Delay));
    }

    /// A manager over keys (held by the test), its callback recording into fired.
    CEventsManager* make(core::u32 storage, const std::vector<SEventKey>& keys)
    {
        const core::u32 at = writeEvents(image, storage, keys);
        const res::File& file = image.finish();
        auto* manager = new CEventsManager(file, file.get(res::pointer<SAnimationEvents>{at}));
        manager->EventCallback = &record;
        manager->EventCallbackUserData = this;
        return manager;
    }

    RelocatedImage image{"events"};
    std::vector<std::string> fired;
};

}  // namespace

using CEventsManagerTest = Events;

TEST_F(CEventsManagerTest, StepsFireCrossedKeysOnceAcrossAWrap)
{
    CEventsManager* events =
        make(KEY_TIME_S32_MS, {{100, {"step"}}, {500, {"hit", "fx"}}, {900, {"step"}}});
    events->onUpdate(0, 600, 0, 1000);
    EXPECT_EQ(fired, (std::vector<std::string>{"step@500", "hit@100", "fx@100"}));
    fired.clear();
    // Wrapped from 600 to 150: key 900 as if the range went on, then key 100.
    events->onUpdate(600, 150, 0, 1000);
    EXPECT_EQ(fired, (std::vector<std::string>{"step@250", "step@50"}));
    fired.clear();
    // A key exactly at the previous time that fired before is not fired again.
    events->LastFiredKey = -1;
    events->onUpdate(0, 100, 0, 1000);
    events->onUpdate(100, 200, 0, 1000);
    EXPECT_EQ(fired, (std::vector<std::string>{"step@0"}));
    fired.clear();
    // The two-time form: strictly after previous, nothing for a backward step.
    events->onUpdate(100, 500);
    events->onUpdate(500, 100);
    EXPECT_EQ(fired, (std::vector<std::string>{"hit@0", "fx@0"}));
    EXPECT_EQ(events->getEventTimeFromEventName("step"), 900);
    EXPECT_EQ(events->getEventTimeFromEventName("none"), -1);
    events->drop();
}

TEST_F(CEventsManagerTest, FrameKeysAndBadRecords)
{
    CEventsManager* frames = make(KEY_TIME_U8_FRAMES, {{3, {"f"}}, {2, {"g"}}});
    frames->onUpdate(0, 150, 0, 1000);
    // Descending key times: the record fires nothing.
    EXPECT_TRUE(fired.empty());
    frames->drop();
}

TEST_F(CEventsManagerTest, FrameKeyDelaysAndNames)
{
    CEventsManager* frames = make(KEY_TIME_U16_FRAMES, {{3, {"f"}}, {6, {"g"}}});
    frames->onUpdate(0, 150, 0, 1000);
    EXPECT_EQ(fired, (std::vector<std::string>{"f@50"}));
    EXPECT_EQ(frames->getEventTimeFromEventName("g"), 200);
    frames->drop();
}

namespace
{

/// Drops the manager it is given from inside its own callback.
void dropManager(const STriggeredEvent&, void* manager)
{
    static_cast<CEventsManager*>(manager)->drop();
}

}  // namespace

TEST_F(CEventsManagerTest, CallbackMayReleaseTheManager)
{
    // The callback drops the only reference; the manager lives until the update returns.
    CEventsManager* events = make(KEY_TIME_S32_MS, {{100, {"a"}}});
    events->EventCallback = &dropManager;
    events->EventCallbackUserData = events;
    events->onUpdate(0, 200, 0, 1000);
}
