#include "ferrix/scene/CMeshCache.h"

#include "ferrix/scene/CMesh.h"
#include "ferrix/scene/SAnimatedMesh.h"
#include "video/CNullDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using AnimatedPtr = boost::intrusive_ptr<ferrix::scene::IAnimatedMesh>;
using ferrix::scene::CMeshCache;

AnimatedPtr makeMesh()
{
    return AnimatedPtr(new ferrix::scene::SAnimatedMesh(
        boost::intrusive_ptr<ferrix::scene::IMesh>(new ferrix::scene::CMesh())));
}

struct CacheRef
{
    CacheRef() : cache(new CMeshCache(nullptr)) {}
    ~CacheRef() { cache->drop(); }
    CacheRef(const CacheRef&) = delete;
    CacheRef& operator=(const CacheRef&) = delete;
    CMeshCache* operator->() const { return cache; }
    CMeshCache* cache;
};

std::vector<std::string> names(const CacheRef& cache)
{
    std::vector<std::string> out;
    for (ferrix::core::u32 i = 0; i < cache->getMeshCount(); ++i)
    {
        out.emplace_back(cache->getMeshFilename(i));
    }
    return out;
}

TEST(CMeshCacheTest, NamesAreStoredLowerCasedAndFoundIgnoringCase)
{
    CacheRef cache;
    const AnimatedPtr mesh = makeMesh();
    cache->addMesh("Data/Hero.BDAE", mesh);
    EXPECT_STREQ(cache->getMeshFilename(0u), "data/hero.bdae");
    EXPECT_EQ(cache->getMeshByFilename("DATA/hero.bdae"), mesh);
    EXPECT_TRUE(cache->isMeshLoaded("data/HERO.bdae"));
    EXPECT_EQ(cache->getMeshByFilename("data/hero"), nullptr);
    EXPECT_EQ(mesh->getReferenceCount(), 2);
}

TEST(CMeshCacheTest, EntriesSortBySignedBytesWithPrefixesFirst)
{
    CacheRef cache;
    const std::vector<std::string> added = {"b", "ab", "a", "c", "\x80z"};
    for (const std::string& name : added)
    {
        cache->addMesh(name.c_str(), makeMesh());
    }
    EXPECT_EQ(names(cache), (std::vector<std::string>{"\x80z", "a", "ab", "b", "c"}));
    for (const std::string& name : added)
    {
        EXPECT_NE(cache->getMeshByFilename(name.c_str()), nullptr) << name;
    }
}

TEST(CMeshCacheTest, RenamingKeepsTheTextAndResorts)
{
    CacheRef cache;
    const AnimatedPtr single = makeMesh();
    cache->addMesh("zeta", single);
    EXPECT_TRUE(cache->setMeshFilename(single.get(), "Tree"));
    EXPECT_STREQ(cache->getMeshFilename(0u), "Tree");
    // Lookups lower-case the key, so the renamed entry is not found by its own name.
    EXPECT_EQ(cache->getMeshByFilename("Tree"), nullptr);
    EXPECT_FALSE(cache->setMeshFilename(makeMesh().get(), "x"));
    EXPECT_FALSE(cache->setMeshFilename(5u, "x"));

    cache->addMesh("m", makeMesh());
    EXPECT_TRUE(cache->setMeshFilename(1u, "a"));
    EXPECT_EQ(names(cache), (std::vector<std::string>{"Tree", "a"}));
}

TEST(CMeshCacheTest, LookupsByMeshAndRemoval)
{
    CacheRef cache;
    const AnimatedPtr first = makeMesh();
    const AnimatedPtr second = makeMesh();
    cache->addMesh("one", first);
    cache->addMesh("one", second);
    EXPECT_EQ(cache->getMeshCount(), 2u);
    const AnimatedPtr found = cache->getMeshByFilename("one");
    EXPECT_TRUE(found == first || found == second);

    const boost::intrusive_ptr<ferrix::scene::IMesh> frame = second->getMesh(0);
    EXPECT_EQ(cache->getMeshIndex(frame.get()), cache->getMeshIndex(second.get()));
    EXPECT_EQ(cache->getMeshIndex(makeMesh().get()), -1);
    cache->removeMesh(boost::intrusive_ptr<const ferrix::scene::IAnimatedMesh>());
    EXPECT_EQ(cache->getMeshCount(), 2u);
    cache->removeMesh(boost::intrusive_ptr<const ferrix::scene::IMesh>(frame));
    EXPECT_EQ(cache->getMeshCount(), 1u);
    EXPECT_EQ(cache->getMeshByIndex(0), first);
    EXPECT_EQ(cache->getMeshByIndex(1), nullptr);
}

TEST(CMeshCacheTest, ClearUnusedMeshesKeepsMeshesHeldElsewhere)
{
    CacheRef cache;
    const AnimatedPtr held = makeMesh();
    cache->addMesh("b", makeMesh());
    cache->addMesh("a", held);
    cache->addMesh("c", makeMesh());
    cache->addMesh("d", nullptr);
    cache->clearUnusedMeshes();
    EXPECT_EQ(names(cache), (std::vector<std::string>{"a"}));
    cache->clear();
    EXPECT_EQ(cache->getMeshCount(), 0u);
    EXPECT_EQ(held->getReferenceCount(), 1);
}

TEST(CMeshCacheTest, GeneratedMeshesAreMadeOncePerName)
{
    const auto driver = ferrix::video::createNullDriver(nullptr, {480, 320});
    {
        CMeshCache* cache = new CMeshCache(driver.get());
        const AnimatedPtr sphere = cache->addSphereMesh(0, "Ball", 1.0f, 8, 8);
        ASSERT_NE(sphere, nullptr);
        EXPECT_EQ(sphere->getFrameCount(), 1u);
        EXPECT_EQ(cache->addSphereMesh(0, "ball", 5.0f, 4, 4), sphere);
        EXPECT_EQ(cache->addSphereMesh(0, nullptr, 1.0f, 8, 8), nullptr);
        EXPECT_EQ(cache->addTerrainMesh("land", nullptr, nullptr, {1.0f, 1.0f}, 1.0f, {8, 8}),
                  nullptr);
        EXPECT_EQ(cache->getMeshCount(), 1u);
        cache->drop();
    }
}

}  // namespace
