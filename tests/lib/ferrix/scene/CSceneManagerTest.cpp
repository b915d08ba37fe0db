#include "ferrix/scene/CSceneManager.h"

#include "ferrix/io/CFileSystem.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/scene/CMesh.h"
#include "ferrix/scene/IMeshCache.h"
#include "ferrix/scene/IMeshLoader.h"
#include "ferrix/scene/ISceneUserDataSerializer.h"
#include "ferrix/scene/SAnimatedMesh.h"
#include "io/CAttributes.h"
#include "io/CMemoryWriteFile.h"
#include "io/IoTestSupport.h"
#include "scene/CColladaBinaryFileLoader.h"
#include "scene/CDefaultSceneNodeAnimatorFactory.h"
#include "scene/SceneDrawSupport.h"
#include "scene/SceneTestSupport.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace
{

using ferrix::scene::CSceneManager;
using ferrix::scene::ISceneNode;
using testing_support::CapturingLogger;
using testing_support::CountingAnimator;
using testing_support::TestNode;

bool logged(const CapturingLogger& logger, const std::string& text)
{
    return std::any_of(logger.lines.begin(), logger.lines.end(),
                       [&text](const CapturingLogger::Line& line) { return line.text == text; });
}

/// Gives a mesh for names holding ".tst" and records the names it was asked about.
class RecordingLoader : public ferrix::scene::IMeshLoader
{
public:
    bool isALoadableFileExtension(const char* fileName) const override
    {
        asked.emplace_back(fileName);
        return std::string(fileName).find(".tst") != std::string::npos;
    }
    boost::intrusive_ptr<ferrix::scene::IAnimatedMesh> createMesh(ferrix::io::IReadFile*) override
    {
        ++loads;
        return new ferrix::scene::SAnimatedMesh(
            boost::intrusive_ptr<ferrix::scene::IMesh>(new ferrix::scene::CMesh()));
    }
    boost::intrusive_ptr<ISceneNode> createScene(ferrix::io::IReadFile*) override
    {
        return nullptr;
    }

    mutable std::vector<std::string> asked;
    int loads = 0;
};

/// The binary scene-file loader with a scene builder that makes one node per file.
class FakeSceneFileLoader : public ferrix::scene::CColladaBinaryFileLoader
{
public:
    using CColladaBinaryFileLoader::CColladaBinaryFileLoader;
    int builds = 0;

protected:
    boost::intrusive_ptr<ISceneNode> constructScene(ferrix::io::IReadFile* file) override
    {
        ++builds;
        auto node = ferrix::adopt(new TestNode());
        node->setName(file->getFileName());
        return node;
    }
};

class CSceneManagerTest : public ::testing::Test
{
protected:
    CSceneManagerTest()
        : fileSystem(new ferrix::io::CFileSystem()),
          manager(new CSceneManager(nullptr, fileSystem, nullptr, nullptr, nullptr))
    {
        auto* nodeFactory = new testing_support::TestNodeFactory();
        auto* animatorFactory = new testing_support::TestAnimatorFactory();
        manager->registerSceneNodeFactory(nodeFactory);
        manager->registerSceneNodeAnimatorFactory(animatorFactory);
        nodeFactory->drop();
        animatorFactory->drop();
    }
    ~CSceneManagerTest() override { manager->drop(); }

    ISceneNode* addTestNode(const char* name, ISceneNode* parent = nullptr)
    {
        ISceneNode* node = manager->addSceneNode("test", parent);
        node->setName(name);
        return node;
    }

    std::string save()
    {
        ferrix::io::CMemoryWriteFile file;
        EXPECT_TRUE(manager->saveScene(&file));
        return std::string(reinterpret_cast<const char*>(file.getBuffer()), file.getBufferSize());
    }

    bool load(CSceneManager* target, std::string text,
              ferrix::scene::ISceneUserDataSerializer* serializer = nullptr)
    {
        const boost::intrusive_ptr<ferrix::io::IReadFile> file = fileSystem->createMemoryReadFile(
            text.data(), static_cast<long>(text.size()), "scene.xml", false);
        return target->loadScene(file.get(), serializer);
    }

    testing_support::TempDir dir;
    CapturingLogger logger;
    boost::intrusive_ptr<ferrix::io::CFileSystem> fileSystem;
    CSceneManager* manager;
};

TEST_F(CSceneManagerTest, ConstructionBuildsTheRootAndHoldsItsServices)
{
    ISceneNode* root = manager->getRootSceneNode();
    EXPECT_EQ(root->getType(), ferrix::scene::ESNT_SCENE_MANAGER);
    EXPECT_EQ(root->getID(), -1);
    EXPECT_EQ(root->getSceneManager(), manager);
    EXPECT_NE(manager->getMeshCache(), nullptr);
    EXPECT_EQ(manager->getMeshLoaderCount(), 1u);
    EXPECT_TRUE(manager->isCullingEnabled());
    // The manager, its scene-file loader and its default node factory each hold the file system.
    EXPECT_EQ(fileSystem->getReferenceCount(), 4);
}

TEST_F(CSceneManagerTest, GetMeshLoadsOncePerNameThroughTheLastAddedLoader)
{
    testing_support::writeBytes(dir / "Hero.TST", "mesh");
    auto* early = new RecordingLoader();
    auto* late = new RecordingLoader();
    manager->addExternalMeshLoader(early);
    manager->addExternalMeshLoader(late);

    const std::string name = dir / "Hero.TST";
    const auto mesh = manager->getMesh(name.c_str());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(late->loads, 1);
    EXPECT_EQ(early->loads, 0);
    ASSERT_EQ(late->asked.size(), 1u);
    EXPECT_EQ(late->asked[0].substr(late->asked[0].size() - 8), "hero.tst");
    EXPECT_TRUE(logged(logger, "Loaded mesh: " + name));

    // The second call is answered by the cache, which keeps the name as given.
    EXPECT_EQ(manager->getMesh(name.c_str()), mesh);
    EXPECT_EQ(late->loads, 1);
    std::string lowerName = name;
    std::transform(lowerName.begin(), lowerName.end(), lowerName.begin(),
                   [](char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_EQ(manager->getMeshCache()->getMeshFilename(mesh.get()), lowerName);

    EXPECT_EQ(manager->getMesh((dir / "missing.tst").c_str()), nullptr);
    EXPECT_TRUE(logged(logger, "Could not load mesh, because file could not be opened.: " +
                                   (dir / "missing.tst")));
    testing_support::writeBytes(dir / "a.unknown", "x");
    EXPECT_EQ(manager->getMesh((dir / "a.unknown").c_str()), nullptr);
    EXPECT_TRUE(logged(logger, "Could not load mesh, file format seems to be unsupported: " +
                                   (dir / "a.unknown")));
    early->drop();
    late->drop();
}

TEST_F(CSceneManagerTest, SceneFileThroughGetMeshBuildsItsSceneOnceAndReportsSuccess)
{
    testing_support::writeBytes(dir / "castle.bdae", "scene");
    auto* loader = new FakeSceneFileLoader(manager, fileSystem);
    manager->addExternalMeshLoader(loader);
    const std::string name = dir / "castle.bdae";

    EXPECT_EQ(manager->getMesh(name.c_str()), nullptr);
    EXPECT_EQ(loader->builds, 1);
    ASSERT_EQ(manager->getRootSceneNode()->getChildren().size(), 1u);
    EXPECT_TRUE(logged(logger, "Loaded mesh: " + name));
    EXPECT_FALSE(
        logged(logger, "Could not load mesh, file format seems to be unsupported: " + name));

    EXPECT_EQ(manager->getMesh(name.c_str()), nullptr);
    EXPECT_EQ(loader->builds, 1);
    EXPECT_EQ(manager->getRootSceneNode()->getChildren().size(), 1u);

    // Once the scene has left the tree, the file is built again.
    manager->clear();
    EXPECT_EQ(manager->getMesh(name.c_str()), nullptr);
    EXPECT_EQ(loader->builds, 2);
    loader->drop();
}

TEST_F(CSceneManagerTest, BinarySceneLoaderAcceptsBdaeAnywhereInTheName)
{
    const ferrix::scene::CColladaBinaryFileLoader loader(manager, fileSystem);
    for (const auto& [name, accepted] : std::vector<std::pair<const char*, bool>>{
             {"levels/castle.bdae", true}, {"x.bdae.bak", true}, {"castle.bda", false}})
    {
        EXPECT_EQ(loader.isALoadableFileExtension(name), accepted) << name;
    }
}

TEST_F(CSceneManagerTest, DeletionQueueCameraAndSearches)
{
    ISceneNode* door = addTestNode("door");
    ISceneNode* handle = addTestNode("Handle", door);
    handle->setID(42);
    EXPECT_EQ(manager->getSceneNodeFromName("HANDLE"), handle);
    EXPECT_EQ(manager->getSceneNodeFromId(42), handle);
    EXPECT_EQ(manager->getSceneNodeFromId(42, handle), handle);
    EXPECT_EQ(manager->getSceneNodeFromType(ferrix::scene::ESNT_ANY), manager->getRootSceneNode());
    ISceneNode::NodeArray found;
    manager->getSceneNodesFromType(ferrix::scene::ESNT_EMPTY, found);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(manager->addSceneNode("nothing"), nullptr);

    testing_support::DrawLog cameraLog;
    auto* eye = testing_support::addNode<testing_support::CameraDouble>(handle, cameraLog);
    manager->setActiveCamera(eye);
    EXPECT_EQ(eye->getReferenceCount(), 2);
    manager->addToDeletionQueue(door);
    manager->addToDeletionQueue(nullptr);
    EXPECT_EQ(door->getParent(), manager->getRootSceneNode());
    manager->clearDeletionList();
    EXPECT_TRUE(manager->getRootSceneNode()->getChildren().empty());
    // The camera's reference keeps its node alive outside the tree.
    EXPECT_EQ(eye->getReferenceCount(), 1);
    manager->setActiveCamera(nullptr);
}

/// Stores one integer per node as user data.
class NumberSerializer : public ferrix::scene::ISceneUserDataSerializer
{
public:
    explicit NumberSerializer(ferrix::io::IFileSystem* fs) : m_fs(fs) {}
    void onNodeLoaded(ISceneNode* node) override { loaded.push_back(node); }
    void onUserDataRead(ISceneNode* node, ferrix::io::IAttributes* data) override
    {
        values.emplace_back(node->getName(), data->getInt("Number"));
    }
    boost::intrusive_ptr<ferrix::io::IAttributes> createUserDataAttributes(
        ISceneNode* node) override
    {
        if (std::string(node->getName()) != "door")
        {
            return nullptr;
        }
        boost::intrusive_ptr<ferrix::io::IAttributes> data = m_fs->createEmptyAttributes(nullptr);
        data->addInt("Number", 17);
        return data;
    }

    std::vector<ISceneNode*> loaded;
    std::vector<std::pair<std::string, int>> values;

private:
    ferrix::io::IFileSystem* m_fs;
};

TEST_F(CSceneManagerTest, SceneXmlSavesAndLoadsBackWithoutDebugObjects)
{
    manager->getRootSceneNode()->setName("level");
    manager->setAmbientLight(ferrix::video::SColorf(0.25f, 0.5f, 0.75f, 1.0f));
    ISceneNode* door = addTestNode("door");
    door->setPosition(ferrix::core::vector3df(1, 2, 3));
    addTestNode("handle", door);
    ISceneNode* debug = addTestNode("debug");
    debug->setIsDebugObject(true);
    addTestNode("hiddenUnderDebug", debug);
    auto* animator = new CountingAnimator();
    animator->speed = 3.0f;
    door->addAnimator(animator);
    animator->drop();

    NumberSerializer writer(fileSystem.get());
    // The writer stores wide characters.
    const std::string bytes = save();
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()),
                            bytes.size() / sizeof(wchar_t));
    EXPECT_NE(text.find(L"<irr_scene>"), std::wstring::npos);
    EXPECT_NE(text.find(L"type=\"test\""), std::wstring::npos);
    EXPECT_EQ(text.find(L"debug"), std::wstring::npos);

    const boost::intrusive_ptr<CSceneManager> copy = manager->createNewSceneManager(false);
    auto* nodeFactory = new testing_support::TestNodeFactory();
    auto* animatorFactory = new testing_support::TestAnimatorFactory();
    copy->registerSceneNodeFactory(nodeFactory);
    copy->registerSceneNodeAnimatorFactory(animatorFactory);
    nodeFactory->drop();
    animatorFactory->drop();
    EXPECT_EQ(copy->getMeshCache(), manager->getMeshCache());

    ferrix::io::CMemoryWriteFile withUserData;
    ASSERT_TRUE(manager->saveScene(&withUserData, &writer));
    NumberSerializer reader(fileSystem.get());
    ASSERT_TRUE(load(copy.get(),
                     std::string(reinterpret_cast<const char*>(withUserData.getBuffer()),
                                 withUserData.getBufferSize()),
                     &reader));

    ISceneNode* root = copy->getRootSceneNode();
    EXPECT_STREQ(root->getName(), "level");
    EXPECT_FLOAT_EQ(copy->getAmbientLight().b, 0.75f);
    ASSERT_EQ(root->getChildren().size(), 1u);
    ISceneNode& loadedDoor = root->getChildren().front();
    EXPECT_STREQ(loadedDoor.getName(), "door");
    EXPECT_EQ(loadedDoor.getPosition(), ferrix::core::vector3df(1, 2, 3));
    ASSERT_EQ(loadedDoor.getChildren().size(), 1u);
    EXPECT_STREQ(loadedDoor.getChildren().front().getName(), "handle");
    ASSERT_EQ(loadedDoor.getAnimators().size(), 1u);
    EXPECT_EQ(static_cast<CountingAnimator*>(loadedDoor.getAnimators().front().get())->speed, 3.0f);
    EXPECT_EQ(reader.values, (std::vector<std::pair<std::string, int>>{{"door", 17}}));
    EXPECT_EQ(reader.loaded.size(), 3u);
}

TEST_F(CSceneManagerTest, BuiltInKindsSaveAndLoadThroughTheDefaultFactories)
{
    ISceneNode* lamp = manager->addSceneNode("light");
    ASSERT_NE(lamp, nullptr);
    lamp->setName("lamp");
    // Without a video driver shapes cannot be built; a mesh node can.
    EXPECT_EQ(manager->addSceneNode("cube", lamp), nullptr);
    ISceneNode* crate = manager->addSceneNode("mesh", lamp);
    ASSERT_NE(crate, nullptr);
    ferrix::scene::CDefaultSceneNodeAnimatorFactory animators(manager, nullptr);
    const auto wobble = animators.createSceneNodeAnimator("flyStraight", crate);
    ASSERT_TRUE(wobble);
    const auto settings = ferrix::adopt(new ferrix::io::CAttributes());
    settings->addVector3d("Start", {1, 0, 0});
    settings->addVector3d("End", {1, 8, 0});
    settings->addInt("TimeForWay", 400);
    settings->addBool("Loop", false);
    wobble->deserializeAttributes(settings.get(), nullptr);

    const boost::intrusive_ptr<CSceneManager> copy = manager->createNewSceneManager(false);
    ASSERT_TRUE(load(copy.get(), save()));
    ASSERT_EQ(copy->getRootSceneNode()->getChildren().size(), 1u);
    ISceneNode& loadedLamp = copy->getRootSceneNode()->getChildren().front();
    EXPECT_EQ(loadedLamp.getType(), ferrix::scene::ESNT_LIGHT);
    EXPECT_STREQ(loadedLamp.getName(), "lamp");
    ASSERT_EQ(loadedLamp.getChildren().size(), 1u);
    ISceneNode& loadedCrate = loadedLamp.getChildren().front();
    ASSERT_EQ(loadedCrate.getAnimators().size(), 1u);
    // The loaded animator flies the crate the saved way: past its time it rests at the end.
    loadedCrate.getAnimators().front()->animateNode(&loadedCrate, 1000000);
    EXPECT_EQ(loadedCrate.getPosition(), ferrix::core::vector3df(1, 8, 0));
}

TEST_F(CSceneManagerTest, LoadingSkipsWhatItCannotPlace)
{
    const std::string unknown =
        "<?xml version=\"1.0\"?><irr_scene><node type=\"ghost\"><node type=\"test\"/>"
        "</node><strange/><node type=\"test\"></node></irr_scene>";
    EXPECT_TRUE(load(manager, unknown));
    EXPECT_TRUE(logged(logger, "Could not create scene node of unknown type: ghost"));
    EXPECT_TRUE(logged(logger, "Found unknown element in verizude scene file: strange"));
    EXPECT_EQ(manager->getRootSceneNode()->getChildren().size(), 1u);

    manager->clear();
    EXPECT_TRUE(load(manager, "<?xml version=\"1.0\"?><other><node type=\"test\"/></other>"));
    EXPECT_TRUE(manager->getRootSceneNode()->getChildren().empty());

    // Nesting past the bound is skipped, not followed down.
    std::string deep = "<irr_scene>";
    for (int i = 0; i < 2000; ++i)
    {
        deep += "<node type=\"test\">";
    }
    for (int i = 0; i < 2000; ++i)
    {
        deep += "</node>";
    }
    deep += "</irr_scene><irr_scene><node type=\"test\"/></irr_scene>";
    EXPECT_TRUE(load(manager, deep));
    ISceneNode::NodeArray nodes;
    manager->getSceneNodesFromType(ferrix::scene::ESNT_EMPTY, nodes);
    EXPECT_EQ(nodes.size(), 256u);

    EXPECT_FALSE(manager->loadScene(static_cast<ferrix::io::IReadFile*>(nullptr)));
    EXPECT_FALSE(manager->loadScene((dir / "none.xml").c_str()));
    EXPECT_TRUE(logged(logger, "Unable to open scene file: " + (dir / "none.xml")));
}

TEST_F(CSceneManagerTest, NewSceneManagerCanCloneTheContent)
{
    addTestNode("a");
    const boost::intrusive_ptr<CSceneManager> empty = manager->createNewSceneManager(false);
    const boost::intrusive_ptr<CSceneManager> cloned = manager->createNewSceneManager(true);
    EXPECT_TRUE(empty->getRootSceneNode()->getChildren().empty());
    ASSERT_EQ(cloned->getRootSceneNode()->getChildren().size(), 1u);
    ISceneNode& a = cloned->getRootSceneNode()->getChildren().front();
    EXPECT_STREQ(a.getName(), "a");
    EXPECT_EQ(a.getSceneManager(), cloned.get());
    EXPECT_EQ(cloned->getRootSceneNode()->getType(), ferrix::scene::ESNT_SCENE_MANAGER);
}

}  // namespace
