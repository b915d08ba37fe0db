// The sample particle scene with one emitter or force record damaged, built, animated and
// drawn on OpenGL ES 2.0 in a child process with capped memory: every case either loads and
// draws a bounded number of particles, logging what it cut and naming the file, or (a record
// pointer leaving the file) is refused whole by the scene-file loader. One case draws mesh
// particles of a triangle with 300,000 indices, 30,000 at most.
#include "FerrixTestPaths.h"
#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/IParticleSystemSceneNode.h"
#include "ferrix/collada/SCollada.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/IVideoDriver.h"
#include "io/IoTestSupport.h"
#include "support/CapturingLogger.h"
#include "support/MemoryLimitedChild.h"
#include "support/video/GLDriverOnContext.h"

#include "platform/HeadlessGLContext.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>

namespace
{

using namespace ferrix;

/// What a child may add: a GL context, the scene and its particles, far below a runaway count.
constexpr std::size_t MEMORY_CAP = std::size_t(256) << 20;
constexpr core::u32 OUTSIDE = 0x7FFFFFF0u;

/// Offsets of the records in the stored sample file.
struct SRecords
{
    std::size_t sparks;
    std::size_t embers;
    std::size_t smoke;
    std::size_t rise;
};

core::u32 wordAt(const std::string& bytes, std::size_t offset)
{
    core::u32 value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

template <class T>
void put(std::string& bytes, std::size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

/// The stored offset of the first emitter instance of the scene's top nodes, or 0.
std::size_t firstEmitterInstance(const std::string& bytes)
{
    const core::u32 root = wordAt(bytes, 0x20);
    const core::u32 scene = wordAt(bytes, root + offsetof(collada::SCollada, VisualScenes) + 4);
    const core::u32 nodes = wordAt(bytes, scene + offsetof(collada::SVisualScene, Nodes));
    const core::u32 node = wordAt(bytes, scene + offsetof(collada::SVisualScene, Nodes) + 4);
    for (core::u32 n = 0; n < nodes; ++n)
    {
        const std::size_t at = node + n * sizeof(collada::SNode);
        const core::u32 count = wordAt(bytes, at + offsetof(collada::SNode, Instances));
        const core::u32 first = wordAt(bytes, at + offsetof(collada::SNode, Instances) + 4);
        for (core::u32 i = 0; i < count; ++i)
        {
            const std::size_t instance = first + i * sizeof(collada::SInstance);
            if (wordAt(bytes, instance) == collada::EIK_EMITTER)
            {
                return wordAt(bytes, instance + offsetof(collada::SInstance, Record));
            }
        }
    }
    return 0;
}

SRecords locate(const std::string& bytes)
{
    const core::u32 root = wordAt(bytes, 0x20);
    const std::size_t emitters = wordAt(bytes, root + offsetof(collada::SCollada, Emitters) + 4);
    return {emitters, emitters + sizeof(collada::SEmitter),
            wordAt(bytes, root + offsetof(collada::SCollada, FNPSEmitters) + 4),
            wordAt(bytes, root + offsetof(collada::SCollada, Forces) + 4)};
}

struct SHostileCase
{
    const char* name;
    std::function<void(std::string&, const SRecords&)> damage;
    /// A fragment of the log, or "" when the case logs nothing.
    const char* logged;
    /// The loader refuses the file.
    bool refused = false;
    /// The compiled test scene damaged instead of the bundle's sample, or null.
    const char* fixture = nullptr;
};

constexpr const char* POINTER_REFUSED = "points outside the file: ";

using collada::SEmitter;
using collada::SFNPSEmitter;
constexpr core::f32 NOT_A_NUMBER = std::numeric_limits<core::f32>::quiet_NaN();
constexpr core::f32 HUGE_FLOAT = std::numeric_limits<core::f32>::max();

const SHostileCase CASES[] = {
    {"billboard count past 16-bit indices",
     [](std::string& b, const SRecords& r)
     { put<core::u32>(b, r.sparks + offsetof(SEmitter, MaxParticles), 0xFFFFFFFFu); },
     "hostile.bdae: particle system sparks: 4294967295 particles, 16-bit indices address 16384"},
    {"mesh count past 16-bit indices",
     [](std::string& b, const SRecords& r)
     { put<core::u32>(b, r.embers + offsetof(SEmitter, MaxParticles), 0x7FFFFFFFu); },
     "particle system embers: 2147483647 particles, 16-bit indices address 2730"},
    {"second-generation count and variation past 16-bit indices",
     [](std::string& b, const SRecords& r)
     {
         put<core::u32>(b, r.smoke + offsetof(SFNPSEmitter, MaxParticles), 0xFFFFFFFFu);
         put<core::u32>(b, r.smoke + offsetof(SFNPSEmitter, MaxParticlesVariation), 0xFFFFFFFFu);
     },
     "particle system smoke: 8589934590 particles, 16-bit indices address 16384"},
    {"huge and broken rates, lives and sizes",
     [](std::string& b, const SRecords& r)
     {
         put(b, r.sparks + offsetof(SEmitter, BirthRate), HUGE_FLOAT);
         put(b, r.sparks + offsetof(SEmitter, Life), NOT_A_NUMBER);
         put(b, r.sparks + offsetof(SEmitter, TargetSize), -HUGE_FLOAT);
         put(b, r.smoke + offsetof(SFNPSEmitter, BirthRate), NOT_A_NUMBER);
         put(b, r.smoke + offsetof(SFNPSEmitter, BirthRateVariation), HUGE_FLOAT);
         put(b, r.smoke + offsetof(SFNPSEmitter, Life), HUGE_FLOAT);
         put(b, r.embers + offsetof(SEmitter, SpinTime), NOT_A_NUMBER);
     },
     ""},
    {"domain outside the file",
     [](std::string& b, const SRecords& r)
     { put<core::u32>(b, r.sparks + offsetof(SEmitter, Domain), OUTSIDE); },
     POINTER_REFUSED, true},
    {"direction and spin axis outside the file",
     [](std::string& b, const SRecords& r)
     {
         put<core::u32>(b, r.sparks + offsetof(SEmitter, Direction), OUTSIDE);
         put<core::s32>(b, r.embers + offsetof(SEmitter, SpinAxisType), 1);
         put<core::u32>(b, r.embers + offsetof(SEmitter, SpinAxis), OUTSIDE);
     },
     POINTER_REFUSED, true},
    {"an unknown domain and atlas of no cells",
     [](std::string& b, const SRecords& r)
     {
         put<core::u32>(b, r.smoke + offsetof(SFNPSEmitter, EmitterType), 0xFFFFFFFFu);
         put<core::u8>(b, r.smoke + offsetof(SFNPSEmitter, TextureColumns), 0);
         put<core::u8>(b, r.smoke + offsetof(SFNPSEmitter, TextureRows), 255);
         put<core::u8>(b, r.smoke + offsetof(SFNPSEmitter, SpinAxisType), 200);
     },
     ""},
    {"a force whose settings leave the file",
     [](std::string& b, const SRecords& r)
     { put<core::u32>(b, r.rise + offsetof(collada::SForce, Parameters), OUTSIDE); },
     POINTER_REFUSED, true},
    // The scene check refuses the file before any emitter is made.
    {"an emitter's material count of 0x7FFFFFFF",
     [](std::string& b, const SRecords&)
     {
         put<core::u32>(b,
                        firstEmitterInstance(b) + offsetof(collada::SInstanceEmitter, Prefix) +
                            offsetof(collada::SInstanceRecord, Materials),
                        0x7FFFFFFFu);
     },
     "scene file refused: instance material count 2147483647 runs past the file", true},
    {"an emitter's force count of 0x7FFFFFFF",
     [](std::string& b, const SRecords&)
     {
         put<core::u32>(b, firstEmitterInstance(b) + offsetof(collada::SInstanceEmitter, Forces),
                        0x7FFFFFFFu);
     },
     "scene file refused: emitter force count 2147483647 runs past the file", true},
    {"mesh copies past the index budget", [](std::string&, const SRecords&) {},
     "hostile.bdae: particle system embers: 30000 particles, 300000 indices each, the index "
     "budget holds 1",
     false, "index_heavy.bdae"},
};

class HostileParticleRecordsTest : public ::testing::TestWithParam<SHostileCase>
{
};

/// Builds the scene of path on a fresh ES 2.0 device, animates and draws three frames; returns
/// the log and the particle counts.
std::string playScene(const std::string& path)
{
    testing_support::CapturingLogger log;
    const auto context = platform::HeadlessGLContext::create(2, 64, 64);
    SCreationParameters params;
    params.WindowSize = core::dimension2d<core::s32>(64, 64);
    const boost::intrusive_ptr<IDevice> device = context ? createDeviceEx(params) : nullptr;
    if (!device)
    {
        return "no device";
    }
    scene::CSceneManager* manager = device->getSceneManager();
    video::IVideoDriver* driver = device->getVideoDriver();
    const boost::intrusive_ptr<collada::CRootSceneNode> root =
        collada::CColladaDatabase::constructScene(driver, path.c_str());
    if (!root)
    {
        return "no scene\n" + log.text();
    }
    manager->getRootSceneNode()->addChild(root.get());
    manager->setActiveCamera(
        manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, -10), core::vector3df(0, 0, 0)));
    std::string counts;
    for (const core::f32 step : {0.0f, 500.0f, 500.0f})
    {
        manager->update(step, false);
        if (!driver->beginScene())
        {
            return "no frame";
        }
        manager->drawAll();
        (void)driver->endScene();
    }
    for (const char* id : {"sparks", "embers", "smoke"})
    {
        const collada::IParticleSystemSceneNode* node = root->getParticleSystem(id);
        counts += std::string(" ") + id + "=" +
                  std::to_string(node != nullptr ? node->getParticleCount() : -1);
    }
    root->remove();
    return "drawn" + counts + "\n" + log.text();
}

}  // namespace

TEST_P(HostileParticleRecordsTest, LoadAndDrawBoundedInLittleMemory)
{
    // The table must run wherever the suite runs: without a GL context it fails, never skips.
    ASSERT_TRUE(testing_support::MapGLDriverBeforeFork()) << "no headless OpenGL ES context";
    const SHostileCase& c = GetParam();
    std::ifstream in(c.fixture != nullptr
                         ? std::string(FERRIX_SCENE_FIXTURE_DIR) + "/" + c.fixture
                         : std::string(FERRIX_SAMPLE_BUNDLE_DIR) + "/data/3d/sparks.bdae",
                     std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 0x100u);
    c.damage(bytes, locate(bytes));
    const testing_support::TempDir folder;
    const std::string path = folder / "hostile.bdae";
    std::ofstream(path, std::ios::binary) << bytes;

    const testing_support::ChildOutcome outcome =
        testing_support::RunWithMemoryLimit(MEMORY_CAP, [&] { return playScene(path); });
    ASSERT_TRUE(outcome.returned) << outcome.ending;
    EXPECT_EQ(outcome.text.rfind(c.refused ? "no scene" : "drawn", 0), 0u) << outcome.text;
    EXPECT_NE(outcome.text.find(c.logged), std::string::npos) << outcome.text;
    if (c.logged[0] == '\0')
    {
        EXPECT_EQ(outcome.text.find("particle system"), std::string::npos) << outcome.text;
    }
}

INSTANTIATE_TEST_SUITE_P(EmitterAndForceRecords, HostileParticleRecordsTest,
                         ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<SHostileCase>& info)
                         {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p)
                             {
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });
