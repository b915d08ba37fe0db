// The gamepad tweaker over the sample bundle's tweaker file: its thirteen buttons arrive by name
// and are applied as they arrive; a value set later from the debugger is applied too.
#include "Game/Controllers/GamepadTweaker.h"

#include "GameTestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

TEST(GamepadTweakerTest, TheBundlesFileSetsAndAppliesTheThirteenButtons)
{
    GamepadTweaker tweaker(nullptr);
    ASSERT_TRUE(tweaker.loadXML(
        (std::string(SAMPLE_BUNDLE_DIR) + "/" + GamepadTweaker::FILE_NAME).c_str(), true));
    EXPECT_STREQ(tweaker.getInstanceName(), "Gamepad");
    const std::vector<int> expected = {0, 6, 2, 3, 8, 23, 7, 1, 24, 19, 14, 15, 22};
    EXPECT_EQ(std::vector<int>(std::begin(tweaker.m_buttons), std::end(tweaker.m_buttons)),
              expected);
    EXPECT_EQ(
        std::vector<int>(std::begin(tweaker.m_appliedButtons), std::end(tweaker.m_appliedButtons)),
        expected);
    const std::string document = "<attributes><int name=\"btn_start\" value=\"9\"/></attributes>";
    ASSERT_TRUE(tweaker.setValues(document.data(), static_cast<std::uint32_t>(document.size())));
    EXPECT_EQ(tweaker.m_appliedButtons[10], 9);
}

}  // namespace
