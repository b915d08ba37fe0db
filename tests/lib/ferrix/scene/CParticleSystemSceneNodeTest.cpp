#include "scene/CParticleSystemSceneNode.h"

#include "ferrix/os/Randomizer.h"
#include "ferrix/scene/CMesh.h"
#include "ferrix/scene/IAnimatedMeshSceneNode.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/SAnimatedMesh.h"
#include "io/CAttributes.h"
#include "scene/CAnimatedMeshSceneNode.h"
#include "scene/SceneNodeTestSupport.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::scene;
using core::aabbox3df;
using core::vector3df;
using testing_support::SceneNodeFixture;
using video::SColor;

const SColor PARTICLE_RED(255, 255, 0, 0);

/// A node at position under the fixture's root.
CParticleSystemSceneNode* addParticleNode(SceneNodeFixture& f, const vector3df& position)
{
    const auto node = adopt(
        new CParticleSystemSceneNode(false, -1, position, vector3df(0, 0, 0), vector3df(1, 1, 1)));
    f.sceneManager->getRootSceneNode()->addChild(node.get());
    node->updateAbsolutePosition(false);
    return node.get();
}

/// A point emitter moving its particles up 0.03 per ms, one every 50 ms, living lifeMs.
boost::intrusive_ptr<IParticleEmitter> upwardPoint(CParticleSystemSceneNode& node,
                                                   core::u32 lifeMs = 1000)
{
    return node.createPointEmitter(vector3df(0, 0.03f, 0), 20, 20, PARTICLE_RED, PARTICLE_RED,
                                   lifeMs, lifeMs, 0);
}

TEST(CParticleSystemSceneNodeTest, TicksEmitMoveAndBoxTheParticlesInNodeSpace)
{
    struct SCase
    {
        bool global;
        core::dimension2d<float> size;
        aabbox3df expected;
    };
    // The particle starts at the node's origin (5, 0, 0) and rises 3 in its first tick.
    const SCase cases[] = {
        {true, {5, 5}, aabbox3df(-2.5f, -2.5f, -2.5f, 2.5f, 5.5f, 2.5f)},
        {false, {4, 6}, aabbox3df(-3, -3, -3, 3, 6, 3)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.global);
        SceneNodeFixture f;
        CParticleSystemSceneNode* node = addParticleNode(f, vector3df(5, 0, 0));
        node->setParticlesAreGlobal(c.global);
        node->setParticleSize(c.size);
        node->setEmitter(upwardPoint(*node).get());

        node->doParticleSystem(1000);
        EXPECT_EQ(node->getNumberOfParticles(), 0u);
        EXPECT_EQ(node->getBoundingBox(), aabbox3df(-1, -1, -1, 1, 1, 1));
        node->doParticleSystem(1100);
        ASSERT_EQ(node->getNumberOfParticles(), 1u);
        const vector3df expected = vector3df(c.global ? 5.0f : 0.0f, 3, 0);
        EXPECT_NEAR(node->getParticles()[0].position.y, expected.y, 1e-4f);
        EXPECT_EQ(node->getParticles()[0].position.x, expected.x);
        const aabbox3df& box = node->getBoundingBox();
        EXPECT_NEAR(box.minEdge.x, c.expected.minEdge.x, 1e-4f);
        EXPECT_NEAR(box.minEdge.y, c.expected.minEdge.y, 1e-4f);
        EXPECT_NEAR(box.maxEdge.x, c.expected.maxEdge.x, 1e-4f);
        EXPECT_NEAR(box.maxEdge.y, c.expected.maxEdge.y, 1e-4f);
        EXPECT_NEAR(box.maxEdge.z, c.expected.maxEdge.z, 1e-4f);
    }
}

TEST(CParticleSystemSceneNodeTest, ParticlesLiveUntilTheirEndTimeAndInvisibleNodesOnlyAge)
{
    SceneNodeFixture f;
    CParticleSystemSceneNode* node = addParticleNode(f, vector3df(0, 0, 0));
    node->setEmitter(upwardPoint(*node, 500).get());
    node->doParticleSystem(1000);
    node->doParticleSystem(1100);
    ASSERT_EQ(node->getNumberOfParticles(), 1u);
    EXPECT_EQ(node->getParticles()[0].endTime, 1600u);

    // Hidden: no more particles, but the one alive still moves and then expires.
    node->setVisible(false);
    node->doParticleSystem(1600);
    ASSERT_EQ(node->getNumberOfParticles(), 1u);
    EXPECT_NEAR(node->getParticles()[0].position.y, 0.03f * 600, 1e-3f);
    node->doParticleSystem(1601);
    EXPECT_EQ(node->getNumberOfParticles(), 0u);
    const aabbox3df kept(-2.5f, -2.5f, -2.5f, 2.5f, 2.5f, 2.5f);
    EXPECT_EQ(node->getBoundingBox(), kept);
    // Without particles nothing registers, and the next tick keeps the box.
    node->setParticleSize({20, 20});
    node->doParticleSystem(1700);
    EXPECT_EQ(node->getBoundingBox(), kept);
    EXPECT_TRUE(node->onRegisterSceneNode());
    EXPECT_TRUE(f.sceneManager->registrations.empty());
}

TEST(CParticleSystemSceneNodeTest, ANodeHoldsNoMoreThanTheCap)
{
    SceneNodeFixture f;
    CParticleSystemSceneNode* node = addParticleNode(f, vector3df(0, 0, 0));
    // 20000 a second: 20 per ms.
    const auto box = node->createBoxEmitter(aabbox3df(0, 0, 0, 1, 1, 1), vector3df(0, 0, 0), 20000,
                                            20000, PARTICLE_RED, PARTICLE_RED, 100000, 100000, 0);
    node->setEmitter(box.get());
    node->doParticleSystem(1);
    node->doParticleSystem(813);
    EXPECT_EQ(node->getNumberOfParticles(), 16240u);
    node->doParticleSystem(815);
    EXPECT_EQ(node->getNumberOfParticles(), CParticleSystemSceneNode::MaxParticleCount);
}

TEST(CParticleSystemSceneNodeTest, AffectorsRunInOrderAndASharedOneKeepsItsOwnTime)
{
    SceneNodeFixture f;
    CParticleSystemSceneNode* node = addParticleNode(f, vector3df(0, 0, 0));
    node->setEmitter(upwardPoint(*node).get());
    // Gravity sets the movement before the size affector reads nothing of it; the attraction
    // affector's first call only takes the time.
    const auto gravity = node->createGravityAffector(vector3df(0, 0, 0), 1000);
    const auto attraction =
        node->createAttractionAffector(vector3df(0, 100, 0), 1000.0f, true, true, true, true);
    node->addAffector(gravity.get());
    node->addAffector(attraction.get());
    node->doParticleSystem(1000);
    node->doParticleSystem(1100);
    // The newborn takes the gravity (0, 0, 0) as its movement: it stays at the origin.
    ASSERT_EQ(node->getNumberOfParticles(), 1u);
    EXPECT_EQ(node->getParticles()[0].position, vector3df(0, 0, 0));

    const boost::intrusive_ptr<ISceneNode> copy = node->clone();
    auto* clone = static_cast<CParticleSystemSceneNode*>(copy.get());
    f.sceneManager->getRootSceneNode()->addChild(clone);
    node->doParticleSystem(1200);
    // Pulled 100 units in 0.1 s, then moved by what is left of its start vector.
    EXPECT_NEAR(node->getParticles()[0].position.y, 100.3f, 1e-3f);
    // The clone's first particles meet the affector at the same time: no attraction.
    clone->doParticleSystem(1200);
    ASSERT_EQ(clone->getNumberOfParticles(), 1u);
    EXPECT_EQ(clone->getParticles()[0].position, vector3df(0, 0, 0));
}

TEST(CParticleSystemSceneNodeTest, CloneSharesAffectorsAndCopiesTheEmitterByKind)
{
    SceneNodeFixture f;
    CParticleSystemSceneNode* node = addParticleNode(f, vector3df(1, 2, 3));
    node->setID(9);
    node->setParticleSize({2, 3});
    node->getMaterial(0) = testing_support::makeMaterial("flare", true);
    const auto ring = node->createRingEmitter(vector3df(1, 1, 1), 4.0f, 0.5f, vector3df(0, 2, 0), 3,
                                              6, PARTICLE_RED, SColor(0u), 10, 20, 30);
    node->setEmitter(ring.get());
    const auto spin = node->createSpinAffector(500, 1.0f);
    node->addAffector(spin.get());
    node->doParticleSystem(1);

    const boost::intrusive_ptr<ISceneNode> copy = node->clone();
    auto* clone = static_cast<CParticleSystemSceneNode*>(copy.get());
    EXPECT_EQ(clone->getID(), 9);
    EXPECT_EQ(clone->getPosition(), vector3df(1, 2, 3));
    EXPECT_NE(clone->getMaterial(0), node->getMaterial(0));
    ASSERT_NE(clone->getMaterial(0), nullptr);
    auto* cloneRing = dynamic_cast<IParticleRingEmitter*>(clone->getEmitter());
    ASSERT_NE(cloneRing, nullptr);
    EXPECT_NE(cloneRing, ring.get());
    EXPECT_EQ(cloneRing->getCenter(), vector3df(1, 1, 1));
    EXPECT_EQ(cloneRing->getRadius(), 4.0f);
    EXPECT_EQ(cloneRing->getRingThickness(), 0.5f);
    EXPECT_EQ(cloneRing->getDirection(), vector3df(0, 2, 0));
    EXPECT_EQ(cloneRing->getMaxParticlesPerSecond(), 6u);
    EXPECT_EQ(cloneRing->getMaxStartColor(), SColor(0u));
    EXPECT_EQ(cloneRing->getMaxLifeTime(), 20u);
    EXPECT_EQ(cloneRing->getMaxAngleDegrees(), 30);
    EXPECT_EQ(spin->getReferenceCount(), 3);
    EXPECT_EQ(clone->getNumberOfParticles(), 0u);

    // A rotated node keeps its rotation through the Euler angles.
    node->setRotation(core::quaternion(0.0f, -1.0f, 0.0f));
    const boost::intrusive_ptr<ISceneNode> turned = node->clone();
    const core::quaternion& r = turned->getRotation();
    const core::quaternion& o = node->getRotation();
    EXPECT_NEAR(std::abs(r.x * o.x + r.y * o.y + r.z * o.z + r.w * o.w), 1.0f, 1e-5f);
}

TEST(CParticleSystemSceneNodeTest, AnAnimatedMeshEmitterHoldsTheMeshAndItsCloneACopiedNode)
{
    SceneNodeFixture f;
    const boost::intrusive_ptr<IMesh> frame(new CMesh());
    const boost::intrusive_ptr<IAnimatedMesh> mesh(new SAnimatedMesh(frame));
    const auto source = adopt(new CAnimatedMeshSceneNode(mesh, -1, vector3df(0, 0, 0),
                                                         core::quaternion(), vector3df(1, 1, 1)));
    CParticleSystemSceneNode* node = addParticleNode(f, vector3df(0, 0, 0));
    const core::s32 meshReferences = mesh->getReferenceCount();
    const auto emitter = node->createAnimatedMeshSceneNodeEmitter(
        source.get(), true, vector3df(0, 1, 0), 2.0f, 4, true, 10, 10, PARTICLE_RED, PARTICLE_RED,
        100, 100, 0);
    // The emitter holds the animated mesh and its first frame, not the node.
    EXPECT_EQ(mesh->getReferenceCount(), meshReferences + 1);
    EXPECT_EQ(source->getReferenceCount(), 1);
    node->setEmitter(emitter.get());
    node->doParticleSystem(1);
    node->doParticleSystem(1000);
    EXPECT_EQ(node->getNumberOfParticles(), 0u);

    const boost::intrusive_ptr<ISceneNode> copy = node->clone();
    auto* cloned = dynamic_cast<IParticleAnimatedMeshSceneNodeEmitter*>(
        static_cast<CParticleSystemSceneNode*>(copy.get())->getEmitter());
    ASSERT_NE(cloned, nullptr);
    ASSERT_NE(cloned->getAnimatedMeshSceneNode(), nullptr);
    EXPECT_NE(cloned->getAnimatedMeshSceneNode(), source.get());
    EXPECT_EQ(cloned->getAnimatedMeshSceneNode()->getMesh(), mesh);
    EXPECT_EQ(cloned->getMBNumber(), 4);
    EXPECT_TRUE(cloned->isUsingNormalDirection());
    EXPECT_EQ(cloned->getNormalDirectionModifier(), 2.0f);
}

TEST(CParticleSystemSceneNodeTest, AttributesRoundTripThePointAndBoxKindsAndReadableAffectors)
{
    SceneNodeFixture f;
    CParticleSystemSceneNode* node = addParticleNode(f, vector3df(0, 0, 0));
    node->setParticlesAreGlobal(false);
    node->setParticleSize({7, 8});
    node->setEmitter(node->createBoxEmitter(aabbox3df(0, 0, 0, 4, 2, 6), vector3df(0, 1, 0), 5, 50,
                                            PARTICLE_RED, PARTICLE_RED, 100, 900, 12)
                         .get());
    node->addAffector(node->createAttractionAffector({}, 1, true, true, true, true).get());
    node->addAffector(node->createGravityAffector(vector3df(0, -2, 0), 321).get());
    node->addAffector(node->createSizeAffector(3, 4, 5, 6).get());
    io::SAttributeReadWriteOptions editor;
    editor.Flags = io::ATTRIBUTES_FOR_EDITOR;
    const auto written = adopt(new io::CAttributes());
    node->serializeAttributes(written.get(), &editor);
    EXPECT_STREQ(written->getAttributeName(written->getAttributeCount() - 1), "Affector");
    EXPECT_STREQ(written->getEnum(written->getAttributeCount() - 1), "None");

    CParticleSystemSceneNode* read = addParticleNode(f, vector3df(0, 0, 0));
    read->deserializeAttributes(written.get());
    EXPECT_EQ(read->getMaterialCount(), 1u);
    auto* box = dynamic_cast<IParticleBoxEmitter*>(read->getEmitter());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getBox(), aabbox3df(-2, -1, -3, 2, 1, 3));
    EXPECT_EQ(box->getMaxParticlesPerSecond(), 50u);
    EXPECT_EQ(box->getMaxAngleDegrees(), 12);
    // The attraction affector is not made again; gravity and size are, with their values.
    const auto rewritten = adopt(new io::CAttributes());
    read->serializeAttributes(rewritten.get());
    std::vector<std::string> affectors;
    for (core::s32 i = 0; i < rewritten->getAttributeCount(); ++i)
    {
        if (std::string(rewritten->getAttributeName(i)) == "Affector")
        {
            affectors.emplace_back(rewritten->getEnum(i));
        }
    }
    EXPECT_EQ(affectors, (std::vector<std::string>{"Gravity", "Size"}));
    EXPECT_EQ(rewritten->getFloat("TimeForceLost"), 321.0f);
    EXPECT_EQ(rewritten->getFloat("GrowForTime"), 5.0f);
    EXPECT_FALSE(rewritten->getBool("GlobalParticles"));
    EXPECT_EQ(rewritten->getFloat("ParticleHeight"), 8.0f);

    // A kind that is not read back leaves no emitter, and the affector scan then starts at
    // the second attribute, which is not one: the affectors go.
    node->setEmitter(
        node->createSphereEmitter({}, 1, {0, 1, 0}, 1, 1, PARTICLE_RED, PARTICLE_RED, 1, 1, 0)
            .get());
    const auto sphere = adopt(new io::CAttributes());
    node->serializeAttributes(sphere.get());
    read->deserializeAttributes(sphere.get());
    EXPECT_EQ(read->getEmitter(), nullptr);
    const auto none = adopt(new io::CAttributes());
    read->serializeAttributes(none.get());
    EXPECT_EQ(none->getEnum("Emitter", ParticleEmitterTypeNames), -1);
    EXPECT_EQ(none->findAttribute("Affector"), -1);

    // Without an "Emitter" attribute the emitter and affectors stay.
    read->setEmitter(upwardPoint(*read).get());
    const auto bare = adopt(new io::CAttributes());
    bare->addFloat("ParticleWidth", 1.0f);
    read->deserializeAttributes(bare.get());
    EXPECT_NE(read->getEmitter(), nullptr);
}

TEST(CParticleSystemSceneNodeTest, RegisteredParticlesDrawAsOneTriangleListOfQuads)
{
    SceneNodeFixture f;
    f.sceneManager->addCameraSceneNode(nullptr, vector3df(0, 0, -10), vector3df(0, 0, 0));
    CParticleSystemSceneNode* node = addParticleNode(f, vector3df(0, 0, 0));
    node->getMaterial(0) = testing_support::makeMaterial("flare", true);
    node->setEmitter(node->createBoxEmitter(aabbox3df(0, 0, 0, 1, 1, 1), vector3df(0, 0, 0), 100,
                                            100, PARTICLE_RED, PARTICLE_RED, 1000, 1000, 0)
                         .get());
    node->doParticleSystem(1);
    node->doParticleSystem(101);
    const core::u32 count = node->getNumberOfParticles();
    ASSERT_EQ(count, 10u);
    ASSERT_TRUE(node->onRegisterSceneNode());
    ASSERT_EQ(f.sceneManager->registrations.size(), 1u);
    EXPECT_EQ(f.sceneManager->registrations[0].pass, RENDER_PASS_AUTOMATIC);
    node->render(nullptr);
    EXPECT_TRUE(f.driver->draws.empty());
    node->render(f.sceneManager->registrations[0].renderData);
    EXPECT_EQ(f.driver->draws,
              (std::vector<std::string>{std::to_string(video::EPT_TRIANGLES) + " 60"}));
    EXPECT_EQ(f.driver->commits, (std::vector<std::string>{"flare/0"}));
}

}  // namespace
