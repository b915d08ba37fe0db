// The class selection's rules that need no stage: how far a swipe must go, and the decor names
// taken from the stage's node names within their 32-byte buffer, and the selected class's row
// looked up in the design data loaded at the time.
#include "Game/Menus/MenuCharacterSelect.h"

#include "Data/PyData/PyDataTables.h"
#include "support/SampleBundle.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(MenuCharacterSelectTest, ASwipeMovesOneClassOnlyPastAHundredPixels)
{
    struct Case
    {
        int dxPx;
        int step;
    };
    for (const Case& c : {Case{0, 0}, Case{100, 0}, Case{101, -1}, Case{-100, 0}, Case{-101, 1},
                          Case{900, -1}, Case{-900, 1}})
    {
        EXPECT_EQ(MenuCharacterSelect::SwipeStep(c.dxPx), c.step) << c.dxPx;
    }
}

TEST(MenuCharacterSelectTest, TheSelectedClassRowComesFromTheTableLoadedNow)
{
    // The menu is made before any design data, as a menu of an earlier game would be.
    MenuCharacterSelect* menu = MenuCharacterSelect::GetInstance();
    ASSERT_NE(menu, nullptr);
    {
        const SampleArrays arrays;
        EXPECT_EQ(menu->GetSelectedClassRow(),
                  Arrays::GetMemberIDByString<Arrays::CharacterTable>("KnightPlayerBase"));
        EXPECT_GE(menu->GetSelectedClassRow(), 0);
    }
    EXPECT_EQ(menu->GetSelectedClassRow(), -1) << "no table, no row";
}

TEST(MenuCharacterSelectTest, DecorNamesComeFromTheNodeNameAndStayWithinTheirBuffer)
{
    // A name of 30 characters and its terminator fill 31 of the 32 bytes; 31 characters do not
    // fit.
    const std::string thirty(30, 'a');
    struct Case
    {
        std::string node;
        const char* decor;  ///< null: refused
    };
    const Case cases[] = {
        {"dummy_gameobject_itemdrops_01", "itemdrops"},
        {"stage-dummy_gameobject_torch_02-node", "torch"},
        {"dummy_gameobject_crate", "crat"},
        {"dummy_gameobject_" + thirty + "_01", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {"dummy_gameobject_" + thirty + "a_01", nullptr},
        {"dummy_gameobject_" + thirty + "01", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {"dummy_gameobject_01", nullptr},
        {"dummy_Warrior", nullptr},
    };
    for (const Case& c : cases)
    {
        char decor[MenuCharacterSelect::DECOR_NAME_SIZE] = "unset";
        const bool taken = MenuCharacterSelect::DecorNameOf(c.node.c_str(), decor);
        EXPECT_EQ(taken, c.decor != nullptr) << c.node;
        if (taken && c.decor != nullptr)
        {
            EXPECT_STREQ(decor, c.decor) << c.node;
        }
    }
    char decor[MenuCharacterSelect::DECOR_NAME_SIZE];
    EXPECT_FALSE(MenuCharacterSelect::DecorNameOf(nullptr, decor));
}

}  // namespace
