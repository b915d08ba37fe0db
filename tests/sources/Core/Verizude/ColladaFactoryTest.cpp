// The game's scene factory refuses a skin node whose mesh is not a skinned scene-file mesh.
#include "Core/Verizude/ColladaFactory.h"

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/scene/CMesh.h"
#include "ferrix/scene/ISceneNode.h"

#include <gtest/gtest.h>

namespace
{

TEST(ColladaFactoryTest, ASkinNodeOverAMeshOfAnotherKindIsRefused)
{
    const ferrix::collada::CColladaDatabase database(
        static_cast<ferrix::collada::CResFile*>(nullptr));
    const boost::intrusive_ptr<ferrix::scene::CMesh> plain = new ferrix::scene::CMesh();
    EXPECT_EQ(ColladaFactory::s_factory.createSkinNode(database, plain.get(), nullptr), nullptr);
    EXPECT_EQ(ColladaFactory::s_factory.createModularSkinNode(database, plain.get(), nullptr),
              nullptr);
    EXPECT_EQ(ColladaFactory::s_factory.createSkinNode(database, nullptr, nullptr), nullptr);
}

}  // namespace
