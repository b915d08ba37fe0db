#include "ferrix/ps/PSManager.h"

#include "ferrix/ps/psCompositions.h"

#include "ps/particleSystemTesting.h"

#include <gtest/gtest.h>

#include <string>

using namespace ferrix;

namespace
{

/// A force that counts its deletions.
class CountedForce final : public ps::PForce<ps::SParticle>
{
public:
    CountedForce(int& deleted) : PForce(&deleted, 0), m_deleted(deleted) {}
    ~CountedForce() override { ++m_deleted; }
    void apply(ps::IParticleContext<ps::SParticle>::ParticleItt,
               ps::IParticleContext<ps::SParticle>::ParticleItt,
               ps::IParticleContext<ps::SParticle>*) override
    {
    }

private:
    int& m_deleted;
};

template <class... Models>
std::unique_ptr<ps::IParticleSystem<ps::SParticle>> create()
{
    return ps::PSManager::getInstance().createParticleSystem<ps::SParticle, Models...>();
}

}  // namespace

TEST(PSManager, BothFirstGenerationCompositionsRegisterTheSameNamesAndDefaults)
{
    using namespace ps;
    const auto billboards =
        create<PGenerationModel<SParticle>, PSizeModel<SParticle>, PColorModel<SParticle>,
               PEmitterModel<SParticle>, PMotionModel<SParticle>, PForcesModel<SParticle>,
               PSpinModel<SParticle>, PLifeModel<SParticle>, PBillboardRenderData<SParticle>>();
    const auto meshes =
        create<PGenerationModel<SParticle>, PSizeModel<SParticle>, PColorModel<SParticle>,
               PEmitterModel<SParticle>, PMotionModel<SParticle>, PForcesModel<SParticle>,
               PSpinModel<SParticle>, PLifeModel<SParticle>, PMeshRenderData<SParticle>>();
    ASSERT_NE(dynamic_cast<PBillboardSystem*>(billboards.get()), nullptr);
    ASSERT_NE(dynamic_cast<PMeshSystem*>(meshes.get()), nullptr);

    std::vector<core::u32> keys;
    std::vector<core::u32> meshKeys;
    for (const auto& [key, address] : billboards->parameterMap)
    {
        keys.push_back(key);
    }
    for (const auto& [key, address] : meshes->parameterMap)
    {
        meshKeys.push_back(key);
    }
    EXPECT_EQ(keys, meshKeys);
    for (const char* name : {"AnimationDatabase",
                             "BirthRate",
                             "MaxParticles",
                             "TargetSize",
                             "SizeFadeTime",
                             "DiffuseColorTrack",
                             "AnimScaleMultiplierVariation",
                             "EmitterType",
                             "Width",
                             "Direction",
                             "SpeedVariation",
                             "SpinAxisType",
                             "Life",
                             "LifeVariation",
                             "AllocateBuffer",
                             "RenderMesh",
                             "OutIndexBuffer",
                             "RenderMaterial",
                             "RenderBuffer",
                             "RBufferSizeNeeded",
                             "ViewMatrix",
                             "BBox"})
    {
        EXPECT_NE(billboards->getParameter(name), nullptr) << name;
    }
    EXPECT_EQ(keys.size(), 41u);
    EXPECT_EQ(*billboards->getParameter<float>("TargetSize"),
              *meshes->getParameter<float>("TargetSize"));
    EXPECT_EQ(*billboards->getParameter<bool>("AllocateBuffer"), true);
    EXPECT_EQ(billboards->fixedRight, core::vector3df(0.5f, 0, 0));
    EXPECT_EQ(billboards->fixedUp, core::vector3df(0, 0.5f, 0));
    EXPECT_EQ(billboards->random.state, ps::PSRandom::DEFAULT_SEED);
    EXPECT_EQ(billboards->worldMatrix, nullptr);
}

TEST(PSManager, BothSecondGenerationCompositionsRegisterTheSameNames)
{
    using namespace ps;
    using P = FNPSParticle;
    const auto billboards =
        PSManager::getInstance()
            .createParticleSystem<P, FNPSGenerationModel<P>, FNPSSizeModel<P>, FNPSColorModel<P>,
                                  PEmitterModel<P>, FNPSMotionModel<P>, PForcesModel<P>,
                                  FNPSSpinModel<P>, FNPSLifeModel<P>, PBillboardRenderData<P>>();
    const FNPSMeshSystem meshes;
    std::vector<core::u32> keys;
    std::vector<core::u32> meshKeys;
    for (const auto& [key, address] : billboards->parameterMap)
    {
        keys.push_back(key);
    }
    for (const auto& [key, address] : meshes.parameterMap)
    {
        meshKeys.push_back(key);
    }
    EXPECT_EQ(keys, meshKeys);
    for (const char* name :
         {"BirthRateVariation", "MaxParticlesVariation", "SizeScale", "SizeScaleOverLife",
          "TintColor", "TextureSubDiviseRandomPick", "FlipV", "MotionRandomScale",
          "MotionRandomScaleOverLife", "StartAngleType", "ViewRotMatrix", "SpinPivotPoint",
          "SpinScale", "RBufferSizeNeeded"})
    {
        EXPECT_NE(billboards->getParameter(name), nullptr) << name;
    }
    EXPECT_EQ(*billboards->getParameter<core::s32>("AnimKeyMappingType"), 1);
    EXPECT_EQ(*billboards->getParameter<float>("MotionRandomScale"), 0.0f);
}

TEST(PSManager, DeletingASystemDeletesTheForcesItHolds)
{
    int deleted = 0;
    {
        auto system = std::make_unique<ps::PBillboardSystem>();
        system->addPForce(std::make_unique<CountedForce>(deleted));
        system->addPForce(std::make_unique<CountedForce>(deleted));
        testing_support::set(*system, "BirthRate", 10.0f);
        testing_support::set(*system, "MaxParticles", 0);
        testing_support::set(*system, "Life", 10.0f);
        system->init();
        testing_support::step(*system, 0.5f);
        EXPECT_EQ(system->particles.size(), 5u);
    }
    EXPECT_EQ(deleted, 2);
}
