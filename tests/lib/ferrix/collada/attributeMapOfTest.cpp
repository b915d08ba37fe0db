// A pass's vertex-binding pairs as a scene file may hold them, handed to the loader directly
// without the checker that runs before it: a pair count the file does not hold maps nothing and
// reads nothing past the file.
#include "collada/attributeMapOf.h"

#include "ferrix/video/CVertexAttributeMap.h"
#include "ferrix/video/CVertexStreams.h"
#include "res/RelocatedImage.h"
#include "support/MemoryLimitedChild.h"

#include <gtest/gtest.h>

#include <string>

using namespace ferrix;

namespace
{

constexpr std::size_t BINDING_CHILD_BYTES = 256u << 20;

/// Position is stream 0 and the normal stream 1 of the mesh buffer the pairs bind.
constexpr core::u32 BINDING_STREAM_MASK = 1u << video::EVA_NORMAL;

/// The mapped shader attributes of map as "shader:stream" words.
std::string mappedAttributes(const video::CVertexAttributeMap& map)
{
    std::string text;
    for (core::u32 shader = 0; shader < video::EVA_COUNT; ++shader)
    {
        if (map.Map[shader] != 255)
        {
            text += std::to_string(shader) + ":" + std::to_string(map.Map[shader]) + " ";
        }
    }
    return text;
}

}  // namespace

TEST(attributeMapOfTest, APairCountTheFileDoesNotHoldMapsNothing)
{
    struct Case
    {
        const char* what;
        core::u32 count;
        bool nullData;
        const char* expected;
    };
    const Case cases[] = {
        {"the two pairs present", 2, false, "3:0 5:1 "},
        {"a count far past the file", 0x10000000u, false, ""},
        {"the largest count", 0xFFFFFFFFu, false, ""},
        {"a count without pairs", 2, true, ""},
        {"no pairs", 0, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            BINDING_CHILD_BYTES,
            [&c]
            {
                testing_support::RelocatedImage image("bindings.bdae");
                const collada::SAttributePair pairs[] = {
                    {5, static_cast<core::u8>(video::EVA_NORMAL)},
                    {3, static_cast<core::u8>(video::EVA_POSITION)}};
                const core::u32 record = image.alloc(sizeof(res::vector<collada::SAttributePair>));
                image.put(record, c.count);
                if (!c.nullData)
                {
                    image.pointer(record + 4, image.place(pairs, sizeof(pairs)));
                }
                const res::File& file = image.finish();
                const auto* list =
                    file.get(res::pointer<res::vector<collada::SAttributePair>>{record});
                const boost::intrusive_ptr<video::CVertexStreams> streams =
                    video::CVertexStreams::allocate(BINDING_STREAM_MASK);
                return list == nullptr
                           ? std::string("no list")
                           : mappedAttributes(*collada::attributeMapOf(file, streams.get(), *list));
            });
        ASSERT_TRUE(outcome.returned) << outcome.ending;
        EXPECT_EQ(outcome.text, c.expected);
    }
}
