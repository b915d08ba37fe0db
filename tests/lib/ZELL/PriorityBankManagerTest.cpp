#include "zell/PriorityBankManager.h"

#include "ZellTestPaths.h"
#include "support/EngineScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using zell_test::EngineScene;

/// Voices of one sound in bank 1 of a fresh engine, started through the engine.
class BankScene
{
public:
    BankScene() : m_data(m_scene.LoadRaw(std::string(ZELL_SOUND_FIXTURE_DIR) + "/tone_a.wav"))
    {
        m_scene.m_engine->SetPriorityBankId(m_data, 1);
    }

    /// Creates and starts a voice; its index among the voices.
    std::size_t Start(int priority)
    {
        m_voices.push_back(m_scene.m_engine->CreateEmitter(m_data, priority, nullptr));
        m_scene.m_engine->Play(m_voices.back(), false, 0.0f);
        return m_voices.size() - 1;
    }

    /// Which voices play, in creation order.
    std::vector<bool> Playing()
    {
        std::vector<bool> playing;
        for (zell::EmitterHandle& voice : m_voices)
        {
            playing.push_back(m_scene.m_engine->IsPlaying(voice));
        }
        return playing;
    }

    EngineScene m_scene;
    zell::DataHandle m_data;
    std::vector<zell::EmitterHandle> m_voices;
};

TEST(PriorityBankManagerTest, FullBanksStealOrRefuseByTheirRule)
{
    struct Case
    {
        const char* what;
        zell::PriorityBankBehavior behavior;
        int maximum;
        int minimum;
        std::vector<int> priorities;  // the last one is the newcomer
        std::vector<bool> playing;
    };
    const Case cases[] = {
        {"oldest goes", zell::PRIORITY_BANK_STEAL_OLDEST, 2, -100, {5, 5, 1}, {false, true, true}},
        {"equal priority refused",
         zell::PRIORITY_BANK_STEAL_LOWEST_PRIORITY,
         2,
         -100,
         {5, 5, 5},
         {true, true, false}},
        {"first lowest stolen",
         zell::PRIORITY_BANK_STEAL_LOWEST_PRIORITY,
         2,
         -100,
         {5, 5, 6},
         {false, true, true}},
        {"lowest stolen",
         zell::PRIORITY_BANK_STEAL_LOWEST_PRIORITY,
         2,
         -100,
         {7, 4, 5},
         {true, false, true}},
        {"equal steals oldest",
         zell::PRIORITY_BANK_STEAL_LOWEST_OR_OLDEST,
         2,
         -100,
         {5, 5, 5},
         {false, true, true}},
        {"equal finds first of them",
         zell::PRIORITY_BANK_STEAL_LOWEST_OR_OLDEST,
         3,
         -100,
         {6, 5, 5, 5},
         {true, false, true, true}},
        {"higher ones refuse",
         zell::PRIORITY_BANK_STEAL_LOWEST_OR_OLDEST,
         2,
         -100,
         {5, 5, 4},
         {true, true, false}},
        {"refusing bank", zell::PRIORITY_BANK_REFUSE, 1, -100, {1, 9}, {true, false}},
        {"bank of none", zell::PRIORITY_BANK_STEAL_OLDEST, 0, -100, {9}, {false}},
        {"below the minimum", zell::PRIORITY_BANK_STEAL_OLDEST, 5, 2, {1, 2}, {false, true}},
    };
    for (const Case& c : cases)
    {
        BankScene scene;
        ASSERT_TRUE(scene.m_scene.m_engine->SetPriorityBank(1, c.minimum, c.maximum, c.behavior));
        for (int priority : c.priorities)
        {
            (void)scene.Start(priority);
        }
        EXPECT_EQ(scene.Playing(), c.playing) << c.what;
    }
}

TEST(PriorityBankManagerTest, BanksBeyondTheEighthCannotBeUsed)
{
    BankScene scene;
    EXPECT_FALSE(scene.m_scene.m_engine->SetPriorityBank(8, 0, 4, zell::PRIORITY_BANK_REFUSE));
    scene.m_scene.m_engine->SetPriorityBankId(scene.m_data, 8);
    (void)scene.Start(0);
    EXPECT_EQ(scene.Playing(), std::vector<bool>{false});
}

TEST(PriorityBankManagerTest, PausedVoicesGiveTheirSlotUpAndRestartsMoveToTheEnd)
{
    BankScene scene;
    ASSERT_TRUE(scene.m_scene.m_engine->SetPriorityBank(1, 0, 2, zell::PRIORITY_BANK_STEAL_OLDEST));
    const std::size_t first = scene.Start(1);
    (void)scene.Start(1);
    // Restarting the first makes the second the oldest.
    scene.m_scene.m_engine->Play(scene.m_voices[first], false, 0.0f);
    (void)scene.Start(1);
    EXPECT_EQ(scene.Playing(), (std::vector<bool>{true, false, true}));

    scene.m_scene.Run(0.1);
    scene.m_scene.m_engine->Pause(scene.m_voices[first], 0.0f);
    scene.m_scene.Run(0.1);
    (void)scene.Start(1);
    EXPECT_EQ(scene.Playing(), (std::vector<bool>{false, false, true, true}));
    scene.m_scene.m_engine->Resume(scene.m_voices[first], 0.0f);
    EXPECT_TRUE(scene.m_scene.m_engine->IsPlaying(scene.m_voices[first]));
}

}  // namespace
