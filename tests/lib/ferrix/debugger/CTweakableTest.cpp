#include "ferrix/debugger/CTweakable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using ferrix::debugger::CTweakable;

class Recording : public CTweakable
{
public:
    Recording()
    {
        registerVariable("Fast", fast, "Go fast");
        registerVariable(nullptr, ignored, "never registered");
    }
    const char* getInstanceName() const override { return "Recording"; }

    bool fast = false;
    bool ignored = false;
    std::vector<std::string> calls;

protected:
    void onSetValue(const char* name) override { calls.emplace_back(name); }
};

TEST(CTweakableTest, ArrivingValuesReachTheVariableThenOnSetValue)
{
    Recording tweakable;
    EXPECT_EQ(tweakable.getVariableCount(), 1u);
    EXPECT_STREQ(tweakable.getDescription("Fast"), "Go fast");
    ASSERT_TRUE(tweakable.setValue("Fast", true));
    EXPECT_TRUE(tweakable.fast);
    bool value = false;
    ASSERT_TRUE(tweakable.getValue("Fast", value));
    EXPECT_TRUE(value);
    EXPECT_EQ(tweakable.calls, std::vector<std::string>{"Fast"});

    // Unknown names change nothing and call nothing.
    EXPECT_FALSE(tweakable.setValue("Slow", true));
    EXPECT_FALSE(tweakable.setValue(nullptr, true));
    EXPECT_FALSE(tweakable.getValue("Slow", value));
    EXPECT_EQ(tweakable.getDescription("Slow"), nullptr);
    EXPECT_EQ(tweakable.calls.size(), 1u);
}

}  // namespace
