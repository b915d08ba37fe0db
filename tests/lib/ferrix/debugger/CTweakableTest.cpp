#include "ferrix/debugger/CTweakable.h"

#include "io/CMemoryWriteFile.h"
#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using ferrix::debugger::CTweakable;
using namespace ferrix;

class Recording : public CTweakable
{
public:
    Recording()
    {
        registerVariable("Fast", fast, "Go fast");
        registerVariable("Count", count);
        registerVariable(nullptr, ignored, "never registered");
    }

    void rename(const char* name) { InstanceName = name; }
    using CTweakable::registerVariable;

    bool fast = false;
    bool ignored = false;
    core::s32 count = 3;
    core::f32 scale = 0.5f;
    video::SColor tint{255, 16, 32, 48};
    core::stringc label = "a<b";
    std::vector<std::string> calls;

protected:
    void onSetValue(const char* name) override { calls.emplace_back(name); }
};

/// The values document as narrow text: the engine writes 32-bit characters after a mark.
std::string valuesText(CTweakable& tweakable)
{
    const auto file = adopt(new io::CMemoryWriteFile());
    tweakable.writeValues(file.get());
    std::string text;
    for (core::u32 i = 4; i + 3 < file->getBufferSize(); i += 4)
    {
        text += static_cast<char>(file->getBuffer()[i]);
    }
    return text;
}

bool set(CTweakable& tweakable, const std::string& document)
{
    return tweakable.setValues(document.data(), static_cast<core::u32>(document.size()));
}

TEST(CTweakableTest, ArrivingValuesReachTheVariableThenOnSetValue)
{
    Recording tweakable;
    EXPECT_EQ(tweakable.getVariableCount(), 2u);
    EXPECT_STREQ(tweakable.getDescription("Fast"), "Go fast");
    ASSERT_TRUE(tweakable.setValue("Fast", true));
    EXPECT_TRUE(tweakable.fast);
    bool value = false;
    ASSERT_TRUE(tweakable.getValue("Fast", value));
    EXPECT_TRUE(value);
    EXPECT_EQ(tweakable.calls, std::vector<std::string>{"Fast"});

    // Unknown names, and names of another type, change nothing and call nothing.
    EXPECT_FALSE(tweakable.setValue("Slow", true));
    EXPECT_FALSE(tweakable.setValue("Count", true));
    EXPECT_FALSE(tweakable.setValue(nullptr, true));
    EXPECT_FALSE(tweakable.getValue("Slow", value));
    EXPECT_EQ(tweakable.getDescription("Slow"), nullptr);
    EXPECT_EQ(tweakable.calls.size(), 1u);
}

TEST(CTweakableTest, WritesEveryTypeInRegistrationOrder)
{
    Recording tweakable;
    tweakable.registerVariable("Scale", tweakable.scale);
    tweakable.registerVariable("Tint", tweakable.tint);
    tweakable.registerVariable("Label", tweakable.label);
    // Registered again: keeps its first place, points at the new variable, loses its text.
    tweakable.registerVariable("Fast", tweakable.ignored);
    tweakable.ignored = true;
    const std::string text = valuesText(tweakable);
    EXPECT_NE(text.find("<attributes>"), std::string::npos) << text;
    const std::vector<std::string> elements = {
        "<bool name=\"Fast\" value=\"true\" range=\"\" desc=\"\" />",
        "<int name=\"Count\" value=\"3\" range=\"\" desc=\"\" />",
        "<float name=\"Scale\" value=\"0.5\" range=\"\" desc=\"\" />",
        "<color name=\"Tint\" value=\"ff102030\" range=\"\" desc=\"\" />",
        "<string name=\"Label\" value=\"a&lt;b\" range=\"\" desc=\"\" />",
        "</attributes>"};
    std::size_t at = 0;
    for (const std::string& element : elements)
    {
        const std::size_t found = text.find(element, at);
        ASSERT_NE(found, std::string::npos) << element << " in order in " << text;
        at = found;
    }
}

TEST(CTweakableTest, DocumentsSetVariablesByNameAtAnyDepth)
{
    Recording tweakable;
    tweakable.registerVariable("Scale", tweakable.scale);
    tweakable.registerVariable("Label", tweakable.label);
    ASSERT_TRUE(set(tweakable,
                    "<?xml version=\"1.0\"?><attributes>"
                    "<int name=\"Count\" value=\"-7\"/>"
                    "<bool name=\"Unknown\" value=\"true\"/>"
                    "<group name=\"inner\"><float name=\"Scale\" value=\"2.25\"/>"
                    "<string name=\"Label\" value=\"x &amp; y\"/></group>"
                    "</attributes>"));
    EXPECT_EQ(tweakable.count, -7);
    EXPECT_EQ(tweakable.scale, 2.25f);
    EXPECT_EQ(tweakable.label, "x & y");
    EXPECT_EQ(tweakable.calls, (std::vector<std::string>{"Count", "Scale", "Label"}));
    EXPECT_STREQ(tweakable.getInstanceName(), "") << "no \"Tweakable\": the name stays";

    // A value of another type is converted to the variable's type; the root names the instance.
    ASSERT_TRUE(set(tweakable,
                    "<attributes><string name=\"Tweakable\" value=\"Player\"/>"
                    "<string name=\"Count\" value=\"12\"/></attributes>"));
    EXPECT_EQ(tweakable.count, 12);
    EXPECT_STREQ(tweakable.getInstanceName(), "Player");

    const core::s32 count = tweakable.count;
    EXPECT_TRUE(set(tweakable, "")) << "an empty document sets nothing";
    EXPECT_EQ(tweakable.count, count);
}

TEST(CTweakableTest, TweakerFilesNameTheInstanceAndKeepTheirBytes)
{
    const testing_support::TempDir folder;
    const std::string path = folder / "tweakable_test.tweaker_xml";
    const std::string document =
        "<?xml version=\"1.0\"?>\n<attributes>\n"
        "\t<string name=\"Tweakable\" value=\"Gamepad\" />\n"
        "\t<int name=\"Count\" value=\"9\" />\n</attributes>\n";
    std::ofstream(path, std::ios::binary) << document;
    for (const bool apply : {false, true})
    {
        Recording tweakable;
        ASSERT_TRUE(tweakable.loadXML(path.c_str(), apply));
        EXPECT_STREQ(tweakable.getInstanceName(), "Gamepad");
        EXPECT_EQ(std::string(tweakable.getXML().begin(), tweakable.getXML().end()), document);
        EXPECT_EQ(tweakable.count, apply ? 9 : 3);
        EXPECT_EQ(tweakable.calls.size(), apply ? 1u : 0u);
    }

    Recording missing;
    missing.rename("Kept");
    EXPECT_FALSE(missing.loadXML((path + ".missing").c_str(), true));
    EXPECT_STREQ(missing.getInstanceName(), "Kept");
    EXPECT_TRUE(missing.getXML().empty());
}

}  // namespace
