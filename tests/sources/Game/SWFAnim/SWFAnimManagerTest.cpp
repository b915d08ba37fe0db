// Pooled clips of the sample HUD movie: the banks of "anim_item_info" (the movie's own clip,
// then hidden copies named after it), handing out and taking back, a movie that goes away, and
// the item tooltip's fade-in, countdown and fade-out played by the clip's labelled frames.
#include "Game/SWFAnim/SWFAnimManager.h"

#include "Core/Application/Application.h"
#include "Game/Menus/MenuFileSystem.h"
#include "Game/Menus/MenuManager.h"
#include "Game/SWFAnim/SWFAnim.h"
#include "Game/SWFAnim/SWFAnimTooltip.h"
#include "GameTestPaths.h"
#include "Utils/Singleton.h"

#include "folio/Folio.h"
#include "quire/edit_text_character.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr const char* CLIP = SWFAnimToolTip::CLIP;

class SWFAnimManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MenuFileSystem::SetRoot(SAMPLE_BUNDLE_DIR));
        for (int calls = 0; !m_menus.Init() && calls < 100; ++calls)
        {
        }
        m_hud = m_menus.GetHUDRoot();
        ASSERT_NE(m_hud, nullptr);
    }
    void TearDown() override
    {
        m_banks.FlushAll();
        Singleton<Application>::s_inst.m_dt = 0;
    }
    static std::string NameOf(const SWFAnim* anim)
    {
        return anim != nullptr && anim->GetClip() != nullptr ? anim->GetClip()->get_name().c_str()
                                                             : "<none>";
    }
    /// Advances the HUD movie until the tooltip's clip stops (at most a second of frames).
    void PlayToStop(const SWFAnim& anim)
    {
        for (int frame = 0; frame < 30 && anim.IsAnimPlaying(); ++frame)
        {
            m_hud->Update(40, false);
        }
        ASSERT_FALSE(anim.IsAnimPlaying());
    }

    MenuManager m_menus;
    Folio* m_hud = nullptr;
    SWFAnimManager& m_banks = Singleton<SWFAnimManager>::s_inst;
};

TEST_F(SWFAnimManagerTest, ABankGrowsByHiddenCopiesNamedAfterTheClip)
{
    SWFAnim* first = m_banks.ExtendBank(CLIP, m_hud, 3);
    ASSERT_NE(first, nullptr);
    const SWFAnimManager::Bank* bank = m_banks.FindBank(CLIP);
    ASSERT_NE(bank, nullptr);
    std::vector<std::string> names;
    for (const auto& anim : *bank)
    {
        names.push_back(NameOf(anim.get()));
    }
    EXPECT_EQ(names, (std::vector<std::string>{CLIP, "anim_item_info_01", "anim_item_info_02"}));
    EXPECT_EQ(first, bank->front().get()) << "the movie's own clip comes first";
    EXPECT_FALSE(bank->at(1)->IsVisible());
    EXPECT_FALSE(bank->at(2)->IsVisible());
    EXPECT_EQ(m_banks.ExtendBank(CLIP, m_hud, 2), nullptr) << "already large enough";
    EXPECT_EQ(m_banks.ExtendBank(CLIP, m_hud, 0), nullptr);
    EXPECT_EQ(m_banks.ExtendBank("anim_no_such_clip", m_hud, 2), nullptr);
    EXPECT_EQ(m_banks.FindBank("anim_no_such_clip"), nullptr);
    // A copy's own text field binds once; text and colour reach it.
    SWFAnim& copy = *bank->at(2);
    copy.BindText("_text");
    ASSERT_NE(copy.GetTextField(), nullptr);
    copy.BindText("no_such_field");
    EXPECT_NE(copy.GetTextField(), nullptr) << "the first field stays bound";
    copy.SetText("Rusty sword");
    auto* field = quire::cast_to<quire::edit_text_character>(copy.GetTextField());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(std::string(field->get_text_value().c_str()), "Rusty sword");
}

TEST_F(SWFAnimManagerTest, GrabbingEveryWrapperMakesOneMoreCopyAndADroppedOneComesBack)
{
    std::vector<SWFAnim*> taken;
    for (int i = 0; i < 3; ++i)
    {
        taken.push_back(m_banks.GrabAnim(CLIP));
        ASSERT_NE(taken.back(), nullptr) << i;
        EXPECT_FALSE(taken.back()->m_free);
    }
    EXPECT_EQ(NameOf(taken[0]), CLIP);
    EXPECT_EQ(NameOf(taken[2]), "anim_item_info_02");
    EXPECT_EQ(m_banks.FindBank(CLIP)->size(), 3u) << "one copy a grab when none is free";

    taken[1]->SetVisible(true);
    m_banks.DropAnim(taken[1]);
    EXPECT_TRUE(taken[1]->m_free);
    EXPECT_FALSE(taken[1]->IsVisible()) << "a dropped clip is hidden";
    EXPECT_EQ(m_banks.GrabAnim(CLIP), taken[1]) << "the first free wrapper in the bank";
    EXPECT_EQ(m_banks.GrabAnim(CLIP, m_hud, 0), nullptr) << "none free, no growth";
    EXPECT_EQ(m_banks.GrabAnim("anim_no_such_clip"), nullptr);
    m_banks.DropAnim(nullptr);
}

TEST_F(SWFAnimManagerTest, ABankOfAMovieThatWentAwayIsMadeAgainFromTheNewOne)
{
    SWFAnim* old = m_banks.GrabAnim(CLIP);
    ASSERT_NE(old, nullptr);
    m_menus.UnloadMenu(MenuManager::MOVIE_HUD);
    EXPECT_EQ(old->GetClip(), nullptr) << "the clip went with its movie";
    m_menus.LoadMenu(MenuManager::MOVIE_HUD);
    m_hud = m_menus.GetHUDRoot();
    ASSERT_NE(m_hud, nullptr);
    SWFAnim* fresh = m_banks.GrabAnim(CLIP);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->GetClip(), nullptr);
    EXPECT_EQ(m_banks.FindBank(CLIP)->size(), 1u);
    m_banks.DropAnim(old);
    EXPECT_TRUE(old->m_free) << "the old holder may still give its wrapper back";
}

TEST_F(SWFAnimManagerTest, TheTooltipFadesInStaysForItsCountdownAndFadesOut)
{
    SWFAnimToolTip tip;
    SWFAnim* anim = tip.GetAnim();
    ASSERT_NE(anim, nullptr);
    EXPECT_FALSE(tip.IsVisible());

    tip.FadeIn();
    EXPECT_EQ(tip.GetState(), SWFAnimToolTip::FADING_IN);
    EXPECT_TRUE(tip.IsVisible());
    tip.Update();
    EXPECT_EQ(tip.GetState(), SWFAnimToolTip::FADING_IN) << "while \"fade_in\" plays";
    PlayToStop(*anim);
    tip.Update();
    EXPECT_EQ(tip.GetState(), SWFAnimToolTip::SHOWN);

    // A countdown of 3000 ms of frame time; a second fade-out during it is ignored.
    tip.FadeOut(3000);
    tip.FadeOut(-1);
    EXPECT_EQ(tip.GetState(), SWFAnimToolTip::SHOWN);
    Singleton<Application>::s_inst.m_dt = 1000;
    tip.Update();
    tip.Update();
    EXPECT_EQ(tip.GetState(), SWFAnimToolTip::SHOWN);
    tip.Update();
    EXPECT_EQ(tip.GetState(), SWFAnimToolTip::FADING_OUT);
    EXPECT_TRUE(anim->IsAnimPlaying()) << "\"fade_out\" plays";

    // Fading in again while fading out restarts on the same clip.
    tip.FadeIn();
    EXPECT_EQ(tip.GetState(), SWFAnimToolTip::FADING_IN);
    EXPECT_EQ(tip.GetAnim(), anim);

    PlayToStop(*anim);
    tip.Update();
    tip.FadeOut(-1);
    EXPECT_EQ(tip.GetState(), SWFAnimToolTip::FADING_OUT);
    PlayToStop(*anim);
    tip.Update();
    EXPECT_EQ(tip.GetState(), SWFAnimToolTip::HIDDEN);
    EXPECT_FALSE(tip.IsVisible());
    tip.Update();
    EXPECT_EQ(tip.GetAnim(), nullptr) << "a hidden tooltip gives its clip back";
    EXPECT_TRUE(anim->m_free);
    EXPECT_FALSE(anim->IsVisible());
    tip.FadeOut(-1);
    EXPECT_EQ(tip.GetState(), SWFAnimToolTip::HIDDEN) << "nothing to fade out";
}

}  // namespace
