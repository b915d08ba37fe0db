#include "Data/PyData/PyDataStructs_ai.h"

#include "Data/PyData/PyDataStructs_animations.h"
#include "Data/PyData/PyDataStructs_effects.h"
#include "Data/PyData/PyDataStructs_faeries.h"
#include "Data/PyData/PyDataStructs_skills.h"
#include "Data/PyData/PyDataTables.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

namespace
{

using namespace RecordTestSupport;

TEST(PyDataStructsAiTest, RecordSizes)
{
    ExpectRecordSizes({
        SizeOf<Structs::AIProps>("AIProps", 57, 15),
        SizeOf<Structs::AIFaction>("AIFaction", 8, 2),
        SizeOf<Structs::AIFactions>("AIFactions", 4, 1),
        SizeOf<Structs::AnimStep>("AnimStep", 36, 12),
        SizeOf<Structs::AnimTpl>("AnimTpl", 12, 3),
        SizeOf<Structs::CharAnim>("CharAnim", 148, 37),
        SizeOf<Structs::CamAnimSet>("CamAnimSet", 20, 5),
        SizeOf<Structs::AnimFX>("AnimFX", 33, 12),
        SizeOf<Structs::AnimFXTpl>("AnimFXTpl", 13, 4),
        SizeOf<Structs::CharEffect>("CharEffect", 17, 5),
        SizeOf<Structs::FootstepEffect>("FootstepEffect", 16, 4),
        SizeOf<Structs::Faery>("Faery", 28, 7),
        SizeOf<Structs::FaeryList>("FaeryList", 4, 1),
        SizeOf<Structs::Skill>("Skill", 51, 15),
        SizeOf<Structs::SkillList>("SkillList", 4, 1),
    });
    EXPECT_EQ(std::size(Structs::FaerySpellList::m_dataNames), 1u);
    EXPECT_EQ(Structs::FaerySpellList::m_dataNames[0], "List");
}

TEST(PyDataStructsAiTest, ArraysAndStringsAddTheirElementsToTheRecord)
{
    // An animation template whose one step draws from three camera animations.
    Bytes step = {1};                                // AnchorFX
    Append32(step, 5);                               // Anim
    Append32(step, 200);                             // BlendOut
    Append32(step, static_cast<std::uint32_t>(-1));  // Cam
    step.push_back(2);                               // CamDir
    Append32(step, 9);                               // FX
    step.push_back(1);                               // MoveGO
    Append32(step, 3);                               // RandomCam
    for (std::uint32_t cam : {20u, 21u, 22u})
    {
        Append32(step, cam);
    }
    Append32(step, 0);           // Redir
    Append32(step, 4);           // Sound
    Append32(step, 0x3f800000);  // Speed 1.0
    step.push_back(1);           // Swoosh
    ASSERT_EQ(step.size(), 48u);
    Bytes animTemplate;
    Append32(animTemplate, static_cast<std::uint32_t>(-1));  // Loop
    Append32(animTemplate, 1);
    animTemplate.insert(animTemplate.end(), step.begin(), step.end());
    Append32(animTemplate, 1);  // Type
    ASSERT_EQ(animTemplate.size(), 60u);
    BytesStream stream(animTemplate);
    Structs::AnimTpl tpl;
    ASSERT_TRUE(tpl.read(&stream));
    EXPECT_EQ(stream.tell(), 60u);
    ASSERT_EQ(tpl.StepsSize, 1u);
    EXPECT_EQ(tpl.Steps[0].CamDir, 2);
    ASSERT_EQ(tpl.Steps[0].RandomCamSize, 3u);
    EXPECT_EQ(tpl.Steps[0].RandomCam[2], 22);
    EXPECT_EQ(tpl.Steps[0].Speed, 1.0f);
    EXPECT_TRUE(tpl.Steps[0].Swoosh);
    EXPECT_EQ(tpl.Type, 1);

    // An effect step whose sub-object has two characters.
    Bytes effect(29, 0);
    AppendString(effect, "ab");
    BytesStream effectStream(effect);
    Structs::AnimFX fx;
    ASSERT_TRUE(fx.read(&effectStream));
    EXPECT_EQ(effectStream.tell(), 35u);
    EXPECT_STREQ(fx.SubObject, "ab");

    // A profile with an empty script owns an empty, terminated buffer.
    BytesStream profileStream(Bytes(57, 0));
    Structs::AIProps profile;
    ASSERT_TRUE(profile.read(&profileStream));
    ASSERT_NE(profile.Script, nullptr);
    EXPECT_EQ(profile.Script[0], '\0');

    // finalize releases what a record owns, again without harm, and keeps the scalars.
    tpl.finalize();
    tpl.finalize();
    EXPECT_EQ(tpl.Steps, nullptr);
    EXPECT_EQ(tpl.StepsSize, 0u);
    EXPECT_EQ(tpl.Loop, -1);
    profile.finalize();
    EXPECT_EQ(profile.Script, nullptr);
    Structs::FootstepEffect neverRead;
    neverRead.finalize();
    EXPECT_EQ(neverRead.Floortype, nullptr);
}

class PyDataStructsAiFixtureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ReadFixtureTables<Arrays::AITable>("ai"));
        ASSERT_TRUE(ReadFixtureTables<Arrays::AIFactionTable>("ai_factions"));
        ASSERT_TRUE(
            (ReadFixtureTables<Arrays::AnimTable, Arrays::CamAnimSetTable, Arrays::CharAnimTable>(
                "animations")));
        ASSERT_TRUE((ReadFixtureTables<Arrays::AnimatedEffectTable, Arrays::CharEffectTable,
                                       Arrays::FootstepEffectTable>("effects")));
        ASSERT_TRUE((ReadFixtureTables<Arrays::FaeryListTable, Arrays::FaeryTable>("faeries")));
        ASSERT_TRUE((ReadFixtureTables<Arrays::SkillListTable, Arrays::SkillTable>("skills")));
    }

    void TearDown() override
    {
        FreeTables<Arrays::AITable, Arrays::AIFactionTable, Arrays::AnimTable,
                   Arrays::CamAnimSetTable, Arrays::CharAnimTable, Arrays::AnimatedEffectTable,
                   Arrays::CharEffectTable, Arrays::FootstepEffectTable, Arrays::FaeryListTable,
                   Arrays::FaeryTable, Arrays::SkillListTable, Arrays::SkillTable>();
    }
};

TEST_F(PyDataStructsAiFixtureTest, EveryTableRoundTrips)
{
    ASSERT_EQ(Arrays::AITable::size, 9u);
    EXPECT_STREQ(Arrays::AITable::members[5].Script, "ai_troll");
    EXPECT_TRUE(Arrays::AITable::members[5].DelayedLoad);
    EXPECT_EQ(Arrays::AITable::members[5].SelfFX, 2);  // the set "AUTO_DEBUFF_SLOW"
    EXPECT_EQ(Arrays::AITable::members[8].ViewRadiusNoAggro, 5.5f);

    ASSERT_EQ(Arrays::AIFactionTable::size, 11u);
    EXPECT_EQ(Arrays::AIFactionTable::members[10].factions[1].Id, 10);

    ASSERT_EQ(Arrays::AnimTable::size, 11u);
    const Structs::AnimStep& combo = Arrays::AnimTable::members[2].Steps[0];
    EXPECT_EQ(combo.RandomCamSize, 3u);
    EXPECT_EQ(combo.Speed, 1.25f);
    EXPECT_TRUE(combo.Swoosh);
    EXPECT_EQ(Arrays::AnimTable::members[4].Steps[0].Anim, 1);  // redirects to "idle"
    EXPECT_EQ(Arrays::AnimTable::members[10].StepsSize, 0u);
    ASSERT_EQ(Arrays::CamAnimSetTable::size, 2u);
    EXPECT_EQ(Arrays::CamAnimSetTable::members[0].CamAnims[1], 9);
    EXPECT_EQ(Arrays::CamAnimSetTable::members[1].Template, 13);
    ASSERT_EQ(Arrays::CharAnimTable::size, 18u);
    const Structs::CharAnim& fallback = Arrays::CharAnimTable::members[17];
    EXPECT_EQ(fallback.Interact[1], 3);
    EXPECT_EQ(fallback.Spells[0], 2);
    EXPECT_EQ(fallback.WalkSneak, 10);

    ASSERT_EQ(Arrays::AnimatedEffectTable::size, 7u);
    const Structs::AnimFXTpl& glow = Arrays::AnimatedEffectTable::members[1];
    EXPECT_TRUE(glow.ForceCache);
    ASSERT_EQ(glow.StepsSize, 2u);
    EXPECT_STREQ(glow.Steps[0].SubObject, "glow");
    EXPECT_EQ(glow.Steps[1].Redir, 1);
    EXPECT_EQ(glow.Steps[1].SelfIllum, 1);
    EXPECT_EQ(glow.Type, 1);
    EXPECT_TRUE(Arrays::CharEffectTable::members[0].TriggerFloorFX);
    EXPECT_EQ(Arrays::CharEffectTable::members[1].SwooshEffect, 2);
    ASSERT_EQ(Arrays::FootstepEffectTable::size, 2u);
    EXPECT_STREQ(Arrays::FootstepEffectTable::members[1].Floortype, "stone");
    EXPECT_EQ(Arrays::FootstepEffectTable::members[1].WalkSoundSize, 0u);

    EXPECT_STREQ(Arrays::FaeryTable::members[4].SpellScript, "spell_air");
    EXPECT_EQ(Arrays::FaeryTable::members[5].ModelFile, 4);

    ASSERT_EQ(Arrays::SkillTable::size, 3u);
    EXPECT_EQ(Arrays::SkillTable::members[0].Flags, 1u << 23);
    EXPECT_STREQ(Arrays::SkillTable::members[0].SkillIcon, "icon_whirlwind");
    EXPECT_EQ(Arrays::SkillTable::members[0].DisplayProps[1], 40);
    EXPECT_EQ(Arrays::SkillTable::members[2].Type, -1);
    EXPECT_EQ(Arrays::SkillListTable::members[3].List[2], 2);
}

TEST_F(PyDataStructsAiFixtureTest, TheSampleDataKeepsWhatTheGameHardWires)
{
    // Fallback rows: AI 8, faction 10, animation set 17, effects 0, fairy list 0, skill list 3.
    EXPECT_GT(Arrays::AITable::size, 8u);
    EXPECT_GT(Arrays::AIFactionTable::size, 10u);
    EXPECT_GT(Arrays::CharAnimTable::size, 17u);
    EXPECT_GT(Arrays::CharEffectTable::size, 0u);
    EXPECT_GT(Arrays::FaeryListTable::size, 0u);
    EXPECT_GT(Arrays::SkillListTable::size, 3u);
    // Five fairies per list, entry t being a fairy of type t.
    for (std::uint32_t row = 0; row < Arrays::FaeryListTable::size; ++row)
    {
        const Structs::FaeryList& list = Arrays::FaeryListTable::members[row];
        ASSERT_EQ(list.ListSize, 5u);
        for (std::int32_t type = 0; type < 5; ++type)
        {
            const std::int32_t faery = list.List[type];
            ASSERT_GE(faery, 0);
            ASSERT_LT(static_cast<std::uint32_t>(faery), Arrays::FaeryTable::size);
            EXPECT_EQ(Arrays::FaeryTable::members[faery].Type, type);
        }
    }
}

}  // namespace
