#include "ferrix/CIrrFactory.h"

#include "ferrix/IOSOperator.h"
#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/scene/CSceneManager.h"

#include <gtest/gtest.h>

namespace
{

class CountingFactory : public ferrix::CIrrFactory
{
public:
    boost::intrusive_ptr<ferrix::io::CFileSystem> createFileSystem() override
    {
        ++fileSystems;
        return CIrrFactory::createFileSystem();
    }
    int fileSystems = 0;
};

TEST(CIrrFactoryTest, DefaultInstanceIsMadeOnceAndADerivedFactoryTakesOver)
{
    ferrix::CIrrFactory* defaultFactory = ferrix::CIrrFactory::getInstance();
    ASSERT_NE(defaultFactory, nullptr);
    EXPECT_EQ(ferrix::CIrrFactory::getInstance(), defaultFactory);
    {
        CountingFactory derived;
        EXPECT_EQ(ferrix::CIrrFactory::getInstance(), &derived);
        auto fileSystem = ferrix::CIrrFactory::getInstance()->createFileSystem();
        EXPECT_EQ(derived.fileSystems, 1);
        EXPECT_EQ(fileSystem->getReferenceCount(), 1);
    }
    // A destroyed factory never stays in use.
    EXPECT_EQ(ferrix::CIrrFactory::getInstance(), defaultFactory);
}

TEST(CIrrFactoryTest, ProductsAreWiredToTheirParts)
{
    ferrix::CIrrFactory* factory = ferrix::CIrrFactory::getInstance();
    auto fileSystem = factory->createFileSystem();
    auto osOperator = ferrix::createOSOperator("Linux");
    auto gui = factory->createGUIEnvironment(fileSystem, nullptr, osOperator.get());
    auto scene = factory->createSceneManager(nullptr, fileSystem, nullptr, gui.get());
    // The scene manager holds the GUI environment, and it, its scene-file loader and its
    // default node factory the file system.
    EXPECT_EQ(gui->getReferenceCount(), 2);
    EXPECT_EQ(scene->getReferenceCount(), 1);
    EXPECT_EQ(scene->getGUIEnvironment(), gui.get());
    EXPECT_EQ(scene->getFileSystem(), fileSystem.get());
    EXPECT_EQ(gui->getOSOperator(), osOperator.get());
    EXPECT_EQ(fileSystem->getReferenceCount(), 5);
    scene.reset();
    gui.reset();
    osOperator.reset();
    EXPECT_EQ(fileSystem->getReferenceCount(), 1);
}

}  // namespace
