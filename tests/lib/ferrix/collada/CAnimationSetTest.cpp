#include "ferrix/collada/CAnimationSet.h"

#include "FerrixTestPaths.h"
#include "collada/AnimatedScene.h"
#include "ferrix/collada/CResFileManager.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ferrix;
using namespace ferrix::collada;

namespace
{

std::string fixture(const char* name)
{
    return std::string(FERRIX_SCENE_FIXTURE_DIR) + "/" + name;
}

/// The parameter name of a material channel of file, else null.
const char* parameterOf(const res::File& file, const SChannel& channel)
{
    return channel.ChannelType == 86 ? file.getString(pointer<char>{channel.SubType}) : nullptr;
}

/// Drops the base colour channels and gives the roughness a default of its own.
class RoughnessTemplate : public IAnimationSetTemplate
{
public:
    bool filterChannel(const res::File& file, const SChannel& channel) const override
    {
        const char* parameter = parameterOf(file, channel);
        return parameter == nullptr || std::string(parameter) != "DiffuseColor";
    }
    bool getDefaultValue(const res::File& file, const SChannel& channel,
                         const void** out) const override
    {
        const char* parameter = parameterOf(file, channel);
        if (parameter == nullptr || std::string(parameter) != "roughnessFactor")
        {
            return false;
        }
        *out = &Roughness;
        return true;
    }

    const core::f32 Roughness = 0.75f;
};

}  // namespace

TEST(CAnimationSetTest, LibrariesMergeTheirChannelsIntoOneBindingTable)
{
    CResFileManager* files = new CResFileManager(nullptr);
    // "walk" animates the crate's position and rotation, "glow" its scale and two material
    // parameters, the third file all five. Node channels fall back on the node's rest values;
    // the material parameters have no default, so they stay only when mismatches are kept.
    const struct
    {
        CAnimationSet::E_MISMATCH_BEHAVIOR behaviour;
        core::u32 channels;
    } cases[] = {{CAnimationSet::EMB_REMOVE, 3}, {CAnimationSet::EMB_KEEP, 5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.channels);
        boost::intrusive_ptr<CAnimationSet> set(new CAnimationSet(), false);
        set->setMismatchBehavior(c.behaviour);
        {
            testing_support::CapturingLogger logger;
            EXPECT_EQ(set->addAnimationLibrary(fixture("missing.bdae").c_str()), -1);
            const testing_support::CapturingLogger::Line notFound{
                "- Error - File not found   -: " + fixture("missing.bdae"), ELL_ERROR};
            const testing_support::CapturingLogger::Line failure{
                "CAnimationSet::addAnimationLibrary: Unable to add url: " + fixture("missing.bdae"),
                ELL_ERROR};
            EXPECT_EQ(logger.lines, (std::vector{notFound, failure}));
        }
        EXPECT_EQ(set->addAnimationLibrary(fixture("walk.bdae").c_str()), 0);
        EXPECT_EQ(set->addAnimationLibrary(fixture("glow.bdae").c_str()), 1);
        EXPECT_EQ(set->addAnimationLibrary(fixture("animated_streamed.bdae").c_str()), 2);
        set->compile();
        ASSERT_EQ(set->getChannelCount(), c.channels);
        for (core::u32 ch = 0; ch < set->getChannelCount(); ++ch)
        {
            const SChannel* channel = set->getAnimationTrack(static_cast<int>(ch));
            const bool walks = channel->ChannelType == 1 || channel->ChannelType == 5;
            const CAnimationSet::SBinding* walk = set->getBinding(0, static_cast<int>(ch));
            const CAnimationSet::SBinding* all = set->getBinding(2, static_cast<int>(ch));
            EXPECT_EQ(walk->Kind, walks ? 2 : 1) << channel->ChannelType;
            EXPECT_EQ(set->getBinding(1, static_cast<int>(ch))->Kind, walks ? 1 : 2);
            EXPECT_EQ(all->Kind, 2);
            EXPECT_EQ(walk->DefaultValue != nullptr, channel->ChannelType != 86);
        }
        EXPECT_EQ(set->getStart(1), 2500);
        EXPECT_EQ(set->getEnd(2), 3500);

        // Removing a library compiles its row and channels away at once.
        set->remAnimationLibrary(0);
        EXPECT_EQ(set->getAnimationCount(), 2);
        EXPECT_EQ(set->getChannelCount(), 5u);
        EXPECT_EQ(set->getBinding(2, 0), nullptr);
        EXPECT_EQ(set->getStart(0), 2500);
    }
    files->drop();
}

TEST(CAnimationSetTest, ATemplateFiltersChannelsAndGivesTheDefaultsLibrariesLack)
{
    const testing_support::AnimatedScene scene("animated_streamed.bdae", false);
    ASSERT_TRUE(scene.root);
    boost::intrusive_ptr<CAnimationSet> set(new CAnimationSet(), false);
    EXPECT_EQ(set->addAnimationLibrary(fixture("walk.bdae").c_str()), 0);
    EXPECT_EQ(set->addAnimationLibrary(fixture("glow.bdae").c_str()), 1);
    auto owned = std::make_unique<RoughnessTemplate>();
    RoughnessTemplate& hook = *owned;
    hook.Entries.push_back({false, 5, scene.node("crate"), {}, ""});
    set->setAnimationTemplate(std::move(owned));
    set->compile();

    // The base colour is filtered out; the roughness, which walk neither animates nor has a
    // default for, stays with the template's value in walk's row.
    ASSERT_EQ(set->getChannelCount(), 4u);
    int roughness = -1;
    for (int c = 0; c < 4; ++c)
    {
        roughness = set->getAnimationTrack(c)->ChannelType == 86 ? c : roughness;
    }
    ASSERT_GE(roughness, 0);
    EXPECT_STREQ(parameterOf(*set->getChannelFile(roughness), *set->getAnimationTrack(roughness)),
                 "roughnessFactor");
    EXPECT_EQ(set->getBinding(0, roughness)->Kind, 1);
    EXPECT_EQ(set->getBinding(0, roughness)->DefaultValue, &hook.Roughness);
    EXPECT_EQ(set->getBinding(1, roughness)->Kind, 2);
    EXPECT_NE(set->getBinding(1, roughness)->DefaultValue, &hook.Roughness);
    // The template's own entry got its record.
    EXPECT_TRUE(hook.Entries[0].Added);
    EXPECT_EQ(hook.Entries[0].Channel.ChannelType, 5u);
    EXPECT_EQ(hook.Entries[0].TargetName, "crate");

    // Without it the roughness has no default in walk and goes.
    set->remAnimationTemplate();
    set->compile();
    EXPECT_EQ(set->getChannelCount(), 3u);
}
