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

#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

// Corrupted copies of compiled scenes, each loaded and built in a child process under a memory
// limit: every one is refused with its reason in the log, quickly, without a large allocation
// and without a leak.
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

}  // namespace
