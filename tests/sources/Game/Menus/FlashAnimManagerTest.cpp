// The HUD's flash animations over the sample HUD movie: the "anim_" templates, their copies, the
// twelve slots and the texts they show; and the frames the information bars show.
#include "Game/Menus/FlashAnimManager.h"

#include "Game/Menus/InfoHUDManager.h"
#include "Game/Menus/MenuFileSystem.h"
#include "Game/Menus/MenuManager.h"
#include "GameTestPaths.h"

#include "folio/Folio.h"
#include "quire/edit_text_character.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{

class FlashAnimManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MenuFileSystem::SetRoot(SAMPLE_BUNDLE_DIR));
        for (int calls = 0; !m_menus.Init() && calls < 100; ++calls)
        {
        }
        ASSERT_NE(m_menus.GetHUDRoot(), nullptr);
    }
    /// The text a slot's copy shows.
    std::string Shown(const FlashAnimContext& slot) const
    {
        quire::character* clip = m_anims.GetInstanceClip(slot.style, slot.instance);
        auto* field = quire::cast_to<quire::edit_text_character>(
            clip != nullptr ? m_menus.GetHUDRoot()->Find("_text", clip) : nullptr);
        return field != nullptr ? field->get_text_value().c_str() : "<no field>";
    }

    MenuManager m_menus;
    FlashAnimManager& m_anims = FlashAnimManager::GetInstance();
    const ferrix::core::vector3df m_at{0.0f, 0.0f, 0.0f};
};

TEST_F(FlashAnimManagerTest, TheTemplatesAreTheHiddenAnimClipsAndAnUnknownNamePlaysTheFirst)
{
    // The twelve combat texts and rewards, and the item tooltip's clip.
    EXPECT_EQ(m_anims.GetTemplateCount(), 13);
    EXPECT_EQ(m_anims.GetStyleIdFromName("anim_sct_normaldamage"), 0);
    EXPECT_EQ(m_anims.GetStyleIdFromName("anim_sct_crit"), 3);
    EXPECT_EQ(m_anims.GetStyleIdFromName("anim_reward_gold"), 11);
    EXPECT_EQ(m_anims.GetStyleIdFromName("anim_item_info"), 12);
    EXPECT_EQ(m_anims.GetStyleIdFromName("anim_nothing_like_it"), 0);
    for (int style = 0; style < m_anims.GetTemplateCount(); ++style)
    {
        EXPECT_FALSE(m_anims.GetInstanceClip(style, 0)->get_visible()) << style;
    }
}

TEST_F(FlashAnimManagerTest, TextsFillTheirSlotsUpToTwelveAndEightCopiesOfAStyle)
{
    const int crit = m_anims.GetStyleIdFromName("anim_sct_crit");
    FlashAnimContext* first = m_anims.PlayScrollingCombatValue(crit, m_at, 57, 0x00FFFF00);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->text, "57");
    EXPECT_EQ(Shown(*first), "57");
    EXPECT_EQ(first->instance, 0) << "the template itself plays first";
    EXPECT_EQ(first->flags, FlashAnimContext::FLAG_ACTIVE | FlashAnimContext::FLAG_RELEASE_AT_END);

    // Seven more copies of the style are cloned; the ninth play shares the eighth copy.
    FlashAnimContext* last = nullptr;
    for (int i = 1; i <= 8; ++i)
    {
        last = m_anims.PlayScrollingCombatValue(crit, m_at, i, 0);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->instance, std::min(i, FlashAnimManager::INSTANCE_COUNT - 1));
        EXPECT_NE(m_anims.GetInstanceClip(crit, last->instance), nullptr);
    }
    EXPECT_EQ(Shown(*last), "8");

    // Texts: 46 characters fit; 47 leave what the slot showed before; a value past the limit
    // is no number.
    const std::string fits(46, 'a');
    FlashAnimContext* text = m_anims.PlayScrollingCombatText(0, m_at, fits.c_str(), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text->text), fits);
    const std::string tooLong(47, 'b');
    FlashAnimContext* kept = m_anims.PlayScrollingCombatText(0, m_at, tooLong.c_str(), 0);
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(kept->text, "");
    FlashAnimContext* huge =
        m_anims.PlayScrollingCombatValue(0, m_at, FlashAnimManager::VALUE_LIMIT, 0);
    ASSERT_NE(huge, nullptr);
    EXPECT_STREQ(huge->text, "");

    // Twelve run at once: a further play shows nothing.
    while (m_anims.PlayFlashAnim(1, m_at, 0, 0) != nullptr)
    {
    }
    for (int slot = 0; slot < FlashAnimManager::SLOT_COUNT; ++slot)
    {
        EXPECT_NE(m_anims.GetSlot(slot).flags & FlashAnimContext::FLAG_ACTIVE, 0u) << slot;
    }
    EXPECT_EQ(m_anims.PlayScrollingCombatValue(crit, m_at, 1, 0), nullptr);
    EXPECT_EQ(m_anims.PlayFlashAnim(FlashAnimManager::SLOT_COUNT + 100, m_at, 0, 0), nullptr)
        << "an unknown style";
}

TEST_F(FlashAnimManagerTest, UnloadingTheHUDMovieForgetsItsTemplatesAndAnimations)
{
    ASSERT_NE(m_anims.PlayFlashAnim(0, m_at, 0, 0), nullptr);
    m_menus.UnloadMenu(MenuManager::MOVIE_HUD);
    EXPECT_EQ(m_anims.GetTemplateCount(), 0);
    EXPECT_EQ(m_anims.GetSlot(0).flags, 0u);
    EXPECT_EQ(m_anims.PlayFlashAnim(0, m_at, 0, 0), nullptr) << "nothing is scanned";
}

TEST(InfoHUDBarsTest, ABarsFrameIsItsPercentageLessOneWithinTheClip)
{
    struct Case
    {
        int value, maximum, lowered, frame;
    };
    const Case cases[] = {
        {0, 100, 1, 0},
        {1, 100, 1, 0},
        {100, 100, 1, 99},
        {50, 100, 1, 49},
        {100, 100, 0, 99},
        {30, 100, 0, 30},
        {250, 100, 1, 99},
        {-5, 100, 1, 0},
        {5, 0, 1, 0},
        {5, -3, 0, 0},
        {0x7fffffff, 0x7fffffff, 1, 99},
        {0x40000000, 0x7fffffff, 0, 50},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(InfoHUDManager::BarFrame(c.value, c.maximum, c.lowered), c.frame)
            << c.value << " of " << c.maximum;
    }
    EXPECT_EQ(InfoHUDManager::PortraitFrame(291), 2);
    EXPECT_EQ(InfoHUDManager::PortraitFrame(327), 1);
    EXPECT_EQ(InfoHUDManager::PortraitFrame(300), 0);
    // A cool-down clip: the part of the wait still to run as a percentage less one.
    for (const auto& [remaining, frame] :
         {std::pair{1.0f, 99}, {0.5f, 49}, {0.25f, 24}, {0.01f, 0}, {0.0f, 0}, {-0.5f, 0}})
    {
        EXPECT_EQ(InfoHUDManager::CooldownFrame(remaining), frame) << remaining;
    }
}

}  // namespace
