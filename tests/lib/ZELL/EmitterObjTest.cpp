#include "zell/EmitterObj.h"

#include "ZellTestPaths.h"
#include "support/EngineScene.h"
#include "support/HostileSound.h"
#include "support/ZellTestSupport.h"
#include "zell/PriorityBankManager.h"
#include "zell/StreamMemoryBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

using zell_test::EngineScene;

class EmitterObjTest : public ::testing::Test
{
protected:
    EmitterObjTest()
        : m_data(m_scene.LoadRaw(std::string(ZELL_SOUND_FIXTURE_DIR) + "/" + "tone_a.wav"))
    {
    }

    zell::EmitterHandle Start()
    {
        zell::EmitterHandle voice = m_scene.m_engine->CreateEmitter(m_data, 0, nullptr);
        m_scene.m_engine->Play(voice, false, 0.0f);
        return voice;
    }

    /// The emitter's state, or -2 when the handle resolves to nothing.
    int State(zell::EmitterHandle& voice)
    {
        zell::ReadAccess access(m_scene.m_internal->m_emitters.access);
        auto* emitter = static_cast<zell::EmitterObj*>(m_scene.m_internal->GetEmitterObject(voice));
        return emitter != nullptr ? emitter->GetState() : -2;
    }

    int HandleCount()
    {
        zell::EmitterHandle found[4];
        return m_scene.m_engine->GetEmitterHandles(m_data, found, 4);
    }

    EngineScene m_scene;
    zell::DataHandle m_data;
};

TEST_F(EmitterObjTest, ALaterStopOnlyEverShortensTheFade)
{
    struct Case
    {
        float secondFadeSec;
        bool playingAfter045;
        bool playingAfter065;
    };
    for (const Case& c : {Case{0.5f, true, false}, Case{5.0f, true, true}})
    {
        zell::EmitterHandle voice = Start();
        m_scene.Run(0.2);
        m_scene.m_engine->Stop(voice, 2.0f);
        m_scene.Run(0.32);
        m_scene.m_engine->Stop(voice, c.secondFadeSec);
        m_scene.Run(0.45);
        EXPECT_EQ(m_scene.m_engine->IsPlaying(voice), c.playingAfter045) << c.secondFadeSec;
        m_scene.Run(0.2);
        EXPECT_EQ(m_scene.m_engine->IsPlaying(voice), c.playingAfter065) << c.secondFadeSec;
        m_scene.m_engine->Stop(voice, 0.0f);
        m_scene.Run(0.1);
    }
}

TEST_F(EmitterObjTest, GroupOperationsSeeOnlyMergedEmitters)
{
    zell::EmitterHandle voice = Start();
    m_scene.m_engine->SetGroup(voice, 40);
    m_scene.m_engine->StopAllEmitters(0xFFFFFFFFu, 0.0f);
    m_scene.Run(0.064);
    EXPECT_TRUE(m_scene.m_engine->IsPlaying(voice)) << "not merged yet";
    m_scene.m_engine->StopAllEmitters(1u << 1, 0.0f);
    m_scene.Run(0.064);
    EXPECT_TRUE(m_scene.m_engine->IsPlaying(voice));
    m_scene.m_engine->StopAllEmitters(1u << 0, 0.0f);
    m_scene.Run(0.064);
    EXPECT_FALSE(m_scene.m_engine->IsPlaying(voice)) << "group 40 is group 0";
}

TEST_F(EmitterObjTest, PauseBeforeTheSourcePlaysTakesEffectAtTheNextPass)
{
    zell::EmitterHandle voice = Start();
    m_scene.m_engine->Pause(voice, 1.0f);
    m_scene.Run(0.064);
    EXPECT_FALSE(m_scene.m_engine->IsPlaying(voice));
    EXPECT_TRUE(std::all_of(m_scene.m_output.begin(), m_scene.m_output.end(),
                            [](short s) { return s == 0; }));
    m_scene.m_engine->Resume(voice, 0.0f);
    m_scene.Run(0.064);
    EXPECT_EQ(State(voice), zell::EmitterObj::STATE_PLAYING);
    EXPECT_TRUE(std::any_of(m_scene.m_output.begin(), m_scene.m_output.end(),
                            [](short s) { return s != 0; }));
}

TEST_F(EmitterObjTest, ASoundPlayedToItsEndRestartsOrGoes)
{
    std::string path = std::string(ZELL_SOUND_FIXTURE_DIR) + "/pcm16_stereo.wav";
    m_data = m_scene.LoadRaw(path);
    zell::EmitterHandle voice = Start();
    m_scene.Run(0.6);
    EXPECT_FALSE(m_scene.m_engine->IsPlaying(voice));
    EXPECT_EQ(State(voice), zell::EmitterObj::STATE_IDLE);
    EXPECT_EQ(HandleCount(), 1) << "kept while a handle holds it";

    m_scene.m_output.clear();
    m_scene.m_engine->Play(voice, false, 0.0f);
    m_scene.Run(0.1);
    EXPECT_TRUE(m_scene.m_engine->IsPlaying(voice));
    EXPECT_TRUE(std::any_of(m_scene.m_output.begin(), m_scene.m_output.end(),
                            [](short s) { return s != 0; }));
    m_scene.Run(0.5);
    voice = zell::EmitterHandle();
    m_scene.Run(0.032);
    EXPECT_EQ(HandleCount(), 0) << "deleted once unreferenced";
}

TEST_F(EmitterObjTest, AStreamLongerByItsHeaderThanItsDataEndsAndFreesItsBankSlot)
{
    // The header claims a billion samples: the decoder keeps saying it has data after its
    // last frame.
    std::string mpc = zell_test::readBytes(std::string(ZELL_SOUND_FIXTURE_DIR) + "/chord.mpc");
    ASSERT_TRUE(zell_test::SetMusepackSampleCount(mpc, 1000000000U));
    zell::StreamMemoryBufferParams params{mpc.data(), static_cast<int>(mpc.size()), true};
    m_data = m_scene.m_engine->LoadDataSource(0, &params, 3, nullptr, 0);
    ASSERT_TRUE(m_scene.m_engine->IsReady(m_data));
    ASSERT_TRUE(m_scene.m_engine->SetPriorityBank(1, 0, 1, zell::PRIORITY_BANK_REFUSE));
    m_scene.m_engine->SetPriorityBankId(m_data, 1);
    (void)Start();  // the 2 s sound, its handle dropped at once
    m_scene.Run(1.0);
    EXPECT_EQ(HandleCount(), 1);
    m_scene.Run(1.5);
    EXPECT_EQ(HandleCount(), 0) << "ended and deleted";
    zell::EmitterHandle next = Start();
    m_scene.Run(0.1);
    EXPECT_TRUE(m_scene.m_engine->IsPlaying(next)) << "the bank's only slot is free again";
}

}  // namespace
