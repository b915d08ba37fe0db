#include "collada/checkSceneFile.h"

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/io/IReadFile.h"
#include "res/SceneFileSupport.h"
#include "support/CapturingLogger.h"
#include "support/MemoryLimitedChild.h"
#include "video/CNullDriver.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

// Corrupted copies of compiled scenes, each loaded and built in a child process under a memory
// limit: every one is refused with its reason in the log, quickly, without a large allocation
// and without a leak. A sweep changes the list counts of the bundle's own scenes one at a time:
// each copy builds or is refused at once.
namespace
{

using namespace ferrix;
using namespace ferrix::collada;
using namespace testing_support;
using Bytes = std::vector<unsigned char>;

constexpr core::u32 HUGE_COUNT = 0x7FFFFFFF;
constexpr std::size_t CHILD_MEMORY_BYTES = 512u << 20;

/// Stored offsets of the sample scene's records (base 0: a stored address is an offset).
struct SLayout
{
    explicit SLayout(const Bytes& b)
        : Root(getU32(b, 0x20)),
          Scene(getU32(b, Root + offsetof(SCollada, VisualScenes) + 4)),
          Nodes(getU32(b, Scene + offsetof(SVisualScene, Nodes) + 4)),
          Crate(Nodes),
          Pillar(Nodes + sizeof(SNode))
    {
    }
    /// The record of the crate's first instance (its geometry).
    core::u32 crateInstance(const Bytes& b) const
    {
        return getU32(b, getU32(b, Crate + offsetof(SNode, Instances) + 4) + 4);
    }
    core::u32 Root, Scene, Nodes, Crate, Pillar;
};

/// The stored offset of the first record of the list whose count word lies at listWord.
core::u32 firstOf(const Bytes& b, core::u32 listWord)
{
    return getU32(b, listWord + 4);
}

/// Effect 0's record.
core::u32 effect0(const Bytes& b, const SLayout& l)
{
    return firstOf(b, l.Root + offsetof(SCollada, Effects));
}

/// Technique 0 of effect 0's GLSL profile.
core::u32 technique0(const Bytes& b, const SLayout& l)
{
    return firstOf(
        b, effect0(b, l) + offsetof(SEffect, Gles2) + offsetof(SEffectProfileEx, Techniques));
}

struct SHostile
{
    const char* name;
    std::function<void(Bytes&, const SLayout&)> corrupt;
    const char* reason;
};

const SHostile HOSTILE[] = {
    {"stored file marked relocated", [](Bytes& b, const SLayout&) { b[0x07] |= 0x80; },
     "claims to be relocated already"},
    {"main file under the dependency base",
     [](Bytes& b, const SLayout&) { putU32(b, 0x14, res::DEPENDENCY_BASE); },
     "relocation entry 0 out of range"},
    {"animation count 0xFFFFFFFF",
     [](Bytes& b, const SLayout& l)
     { putU32(b, l.Root + offsetof(SCollada, Animations), 0xFFFFFFFF); },
     "animation count 4294967295 runs past the file"},
    {"clip count",
     [](Bytes& b, const SLayout& l)
     { putU32(b, l.Root + offsetof(SCollada, AnimationClips), HUGE_COUNT); },
     "animation clip count 2147483647 runs past the file"},
    {"image count",
     [](Bytes& b, const SLayout& l) { putU32(b, l.Root + offsetof(SCollada, Images), HUGE_COUNT); },
     "image count 2147483647 runs past the file"},
    {"top node count",
     [](Bytes& b, const SLayout& l)
     { putU32(b, l.Scene + offsetof(SVisualScene, Nodes), HUGE_COUNT); },
     "node count 2147483647 runs past the file"},
    {"child count",
     [](Bytes& b, const SLayout& l)
     { putU32(b, l.Pillar + offsetof(SNode, Children), HUGE_COUNT); },
     "child node count 2147483647 runs past the file"},
    {"instance count",
     [](Bytes& b, const SLayout& l)
     { putU32(b, l.Crate + offsetof(SNode, Instances), HUGE_COUNT); },
     "node instance count 2147483647 runs past the file"},
    {"instance material count",
     [](Bytes& b, const SLayout& l)
     { putU32(b, l.crateInstance(b) + offsetof(SInstanceRecord, Materials), HUGE_COUNT); },
     "instance material count 2147483647 runs past the file"},
    {"effect technique count 0xFFFFFFFF",
     [](Bytes& b, const SLayout& l)
     {
         putU32(b,
                effect0(b, l) + offsetof(SEffect, Gles2) + offsetof(SEffectProfileEx, Techniques),
                0xFFFFFFFF);
     },
     "effect technique count 4294967295 runs past the file"},
    {"fixed-function technique count",
     [](Bytes& b, const SLayout& l)
     {
         putU32(b, effect0(b, l) + offsetof(SEffect, Gles1) + offsetof(SEffectProfile, Techniques),
                HUGE_COUNT);
     },
     "effect technique count 2147483647 runs past the file"},
    {"effect parameter count",
     [](Bytes& b, const SLayout& l)
     {
         putU32(b, effect0(b, l) + offsetof(SEffect, Gles2) + offsetof(SEffectProfileEx, NewParams),
                HUGE_COUNT);
     },
     "effect parameter count 2147483647 runs past the file"},
    {"technique pass count",
     [](Bytes& b, const SLayout& l)
     { putU32(b, technique0(b, l) + offsetof(STechnique, Passes), HUGE_COUNT); },
     "technique pass count 2147483647 runs past the file"},
    {"pass bind count",
     [](Bytes& b, const SLayout& l)
     {
         const core::u32 pass = firstOf(b, technique0(b, l) + offsetof(STechnique, Passes));
         putU32(b, pass + offsetof(SPassGLES2, Binds), 1000000000);
     },
     "pass bind count 1000000000 runs past the file"},
    {"bind count of the last technique's last pass",
     [](Bytes& b, const SLayout& l)
     {
         const core::u32 techniques =
             effect0(b, l) + offsetof(SEffect, Gles2) + offsetof(SEffectProfileEx, Techniques);
         const core::u32 technique =
             firstOf(b, techniques) + (getU32(b, techniques) - 1) * sizeof(STechnique);
         const core::u32 passes = technique + offsetof(STechnique, Passes);
         const core::u32 pass = firstOf(b, passes) + (getU32(b, passes) - 1) * sizeof(SPassGLES2);
         putU32(b, pass + offsetof(SPassGLES2, Binds), HUGE_COUNT);
     },
     "pass bind count 2147483647 runs past the file"},
    {"material parameter count",
     [](Bytes& b, const SLayout& l)
     {
         const core::u32 material = firstOf(b, l.Root + offsetof(SCollada, Materials));
         putU32(b, material + offsetof(SMaterial, SetParams), 0xFFFFFFFF);
     },
     "material parameter count 4294967295 runs past the file"},
    {"node that is its own child",
     [](Bytes& b, const SLayout& l)
     {
         putU32(b, l.Pillar + offsetof(SNode, Children), 1);
         putU32(b, l.Pillar + offsetof(SNode, Children) + 4, l.Pillar);
     },
     "node pillar is its own ancestor"},
    {"node whose child lists its parent",
     [](Bytes& b, const SLayout& l)
     {
         // pillar_top has no children, so its list word is not relocated: it is given the
         // image offset of the top nodes (the stored offset less the relocation table).
         const core::u32 top = getU32(b, l.Pillar + offsetof(SNode, Children) + 4);
         putU32(b, top + offsetof(SNode, Children), 2);
         putU32(b, top + offsetof(SNode, Children) + 4, l.Nodes - 4 * getU32(b, 0x10));
     },
     "node pillar is its own ancestor"},
};

constexpr int REFUSED = 0;
constexpr int REFUSED_WITHOUT_REASON = 1;
constexpr int BUILT = 2;
constexpr int REFUSED_SLOWLY = 3;
constexpr int LEAKED = 4;
constexpr double REFUSAL_SECONDS = 1.0;
/// Changes the sweep makes per file: a sample that keeps the test to seconds.
constexpr std::size_t SWEEP_CHANGES = 96;

/// Loads bytes through a scene file manager and builds their scene on the null driver: BUILT,
/// or REFUSED when the file or its scene was refused within REFUSAL_SECONDS of processor time
/// (a busy machine stretches the wall clock, not the work done) with reason and
/// the file's name in the log; a leak under AddressSanitizer makes LEAKED. The code comes back as
/// the first line, the log after it.
std::string loadAndBuild(Bytes& bytes, const char* reason)
{
    const std::clock_t start = std::clock();
    CapturingLogger logger;
    bool refused = true;
    {
        const boost::intrusive_ptr<CResFileManager> manager(new CResFileManager(nullptr), false);
        const boost::intrusive_ptr<video::IVideoDriver> driver =
            video::createNullDriver(nullptr, {64, 64});
        const boost::intrusive_ptr<io::IReadFile> read = io::createMemoryReadFile(
            bytes.data(), static_cast<long>(bytes.size()), "hostile.bdae", false);
        CResFile* file = manager->get(read.get(), true);
        if (file != nullptr)
        {
            refused = !CColladaDatabase(file, &CColladaDatabase::DefaultFactory)
                           .constructScene(driver.get());
        }
    }
    const std::string text = logger.text();
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    int code = REFUSED_WITHOUT_REASON;
    if (!refused)
    {
        code = BUILT;
    }
    else if (seconds >= REFUSAL_SECONDS)
    {
        code = REFUSED_SLOWLY;
    }
    else if (text.find(reason) != std::string::npos &&
             text.find("hostile.bdae") != std::string::npos)
    {
        code = REFUSED;
    }
#if defined(__SANITIZE_ADDRESS__)
    if (__lsan_do_recoverable_leak_check() != 0)
    {
        code = LEAKED;
    }
#endif
    return std::to_string(code) + "\n" + text;
}

/// The code a child's run came back with, or -1 when the child did not return.
int childCode(const testing_support::ChildOutcome& outcome)
{
    return outcome.returned ? std::atoi(outcome.text.c_str()) : -1;
}

TEST(checkSceneFileTest, CorruptedCompiledFilesAreRefusedWithTheirReasonAtOnce)
{
    const Bytes sample = readScene("scene.bdae");
    ASSERT_FALSE(sample.empty());
    const SLayout layout(sample);
    {
        // The untouched copy builds.
        Bytes bytes = sample;
        const testing_support::ChildOutcome intact = testing_support::RunWithMemoryLimit(
            CHILD_MEMORY_BYTES, [&] { return loadAndBuild(bytes, ""); }, 30);
        EXPECT_EQ(childCode(intact), BUILT) << intact.text << intact.ending;
    }
    for (const SHostile& c : HOSTILE)
    {
        SCOPED_TRACE(c.name);
        Bytes bytes = sample;
        c.corrupt(bytes, layout);
        const testing_support::ChildOutcome result = testing_support::RunWithMemoryLimit(
            CHILD_MEMORY_BYTES, [&] { return loadAndBuild(bytes, c.reason); }, 30);
        EXPECT_EQ(childCode(result), REFUSED) << result.text << result.ending;
    }
}

/// One change of the sweep: the word at Offset set to Value.
struct SChange
{
    std::size_t Offset;
    core::u32 Value;
};

/// The changes of the sweep over sample: each word that looks like a list's count (1 to 65535,
/// followed by an offset inside the file) set to 0, count + 1, 0x7FFFFFFF and 0xFFFFFFFF; at
/// most limit changes, spread evenly over the file.
std::vector<SChange> sweepChanges(const Bytes& sample, std::size_t limit)
{
    std::vector<SChange> all;
    for (std::size_t offset = res::HEADER_SIZE; offset + 8 <= sample.size(); offset += 4)
    {
        const core::u32 count = getU32(sample, offset);
        const core::u32 data = getU32(sample, offset + 4);
        if (count >= 1 && count <= 0xFFFF && data >= res::HEADER_SIZE && data < sample.size())
        {
            for (const core::u32 value : {0u, count + 1, HUGE_COUNT, 0xFFFFFFFFu})
            {
                all.push_back({offset, value});
            }
        }
    }
    std::vector<SChange> chosen;
    for (std::size_t i = 0; i < limit && i < all.size(); ++i)
    {
        chosen.push_back(all[i * all.size() / std::min(limit, all.size())]);
    }
    return chosen;
}

/// Loads and builds sample with each change alone: the changes that neither built nor were
/// refused at once, one line each (empty when all were).
std::string sweep(const Bytes& sample, const std::vector<SChange>& changes)
{
    std::string faults;
    for (const SChange& change : changes)
    {
        Bytes bytes = sample;
        putU32(bytes, change.Offset, change.Value);
        const std::string result = loadAndBuild(bytes, "");
        const int code = std::atoi(result.c_str());
        if (code != REFUSED && code != BUILT)
        {
            faults += "word " + std::to_string(change.Offset) + " = " +
                      std::to_string(change.Value) + ": code " + std::to_string(code) + "\n";
        }
    }
    return faults;
}

TEST(checkSceneFileTest, BundleScenesWithAListCountChangedLoadWholeOrAreRefusedAtOnce)
{
    for (const char* name :
         {"/data/3d/sample_scene.bdae", "/data/3d/characters/goblin/goblin.bdae"})
    {
        SCOPED_TRACE(name);
        const std::string bytes = readBytes(std::string(FERRIX_SAMPLE_BUNDLE_DIR) + name);
        ASSERT_GT(bytes.size(), 0x100u);
        const Bytes sample(bytes.begin(), bytes.end());
        const std::vector<SChange> changes = sweepChanges(sample, SWEEP_CHANGES);
        ASSERT_GE(changes.size(), SWEEP_CHANGES / 2);
        const testing_support::ChildOutcome result = testing_support::RunWithMemoryLimit(
            CHILD_MEMORY_BYTES, [&] { return sweep(sample, changes); }, 240);
        ASSERT_TRUE(result.returned) << result.ending;
        EXPECT_EQ(result.text, "");
    }
}

}  // namespace
