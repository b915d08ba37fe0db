#include "ferrix/collada/particle_system/CForceSceneNode.h"

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/SCollada.h"
#include "ferrix/io/IReadFile.h"
#include "io/CAttributes.h"
#include "res/SceneFileSupport.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace ferrix;
using namespace ferrix::collada;
using namespace ferrix::collada::particle_system;
using testing_support::CapturingLogger;

namespace
{

constexpr core::u32 BLOCK = res::HEADER_SIZE;

/// A stored file, marked relocated, holding the floats 1, 2, ... 7 right after its header and
/// then an empty scene root.
class CForceSceneNodeTest : public ::testing::Test
{
protected:
    CForceSceneNodeTest()
    {
        const core::u32 root = BLOCK + 7 * 4;
        m_bytes = testing_support::relocatedImage(root + sizeof(SCollada), root);
        for (core::u32 i = 0; i < 7; ++i)
        {
            const core::f32 value = static_cast<core::f32>(i + 1);
            std::memcpy(m_bytes.data() + BLOCK + 4 * i, &value, 4);
        }
        const boost::intrusive_ptr<io::IReadFile> read = io::createMemoryReadFile(
            m_bytes.data(), static_cast<long>(m_bytes.size()), "forces.bdae", false);
        database = CColladaDatabase(manager->get(read.get(), true), &factory);
    }
    ~CForceSceneNodeTest() override
    {
        database = CColladaDatabase(static_cast<CResFile*>(nullptr), &factory);
        manager->drop();
    }

    static SForce record(core::u32 kind, core::u32 block = BLOCK)
    {
        SForce force{};
        force.Kind = kind;
        force.Parameters.Word = block;
        return force;
    }

    CResFileManager* manager = new CResFileManager(nullptr);
    CColladaFactory factory;
    CColladaDatabase database{static_cast<CResFile*>(nullptr), &factory};

private:
    std::vector<unsigned char> m_bytes;
};

struct SForceCase
{
    core::u32 kind;
    /// The float settings with attributes, with their index in the record.
    std::vector<std::pair<std::string, core::u32>> names;
};

}  // namespace

TEST_F(CForceSceneNodeTest, EachKindCopiesItsSettingsInOrderUnderItsAttributeNames)
{
    ASSERT_NE(database.getFile(), nullptr);
    const SForceCase cases[] = {
        {0, {{"strength", 0}, {"decay", 1}}},
        {1, {{"strength", 0}, {"decay", 1}, {"turbulence", 3}, {"frequency", 4}, {"scale", 5}}},
        {2,
         {{"bounce", 0},
          {"variation", 1},
          {"chaos", 2},
          {"friction", 3},
          {"inheritVelocity", 4},
          {"width", 5},
          {"length", 6}}},
    };
    for (const SForceCase& c : cases)
    {
        SCOPED_TRACE(c.kind);
        const SForce force = record(c.kind);
        const boost::intrusive_ptr<scene::ISceneNode> node =
            c.kind == 0   ? factory.createParticleSystemGravityForce(database, &force)
            : c.kind == 1 ? factory.createParticleSystemWindForce(database, &force)
                          : factory.createParticleSystemDeflectorForce(database, &force);
        auto* forceNode = dynamic_cast<CForceSceneNode*>(node.get());
        ASSERT_NE(forceNode, nullptr);
        EXPECT_EQ(forceNode->getRecord(), &force);
        EXPECT_EQ(forceNode->getID(), -1);
        EXPECT_EQ(forceNode->getPosition(), core::vector3df(0, 0, 0));

        const auto attributes = adopt(new io::CAttributes());
        forceNode->serializeAttributes(attributes.get());
        for (const auto& [name, index] : c.names)
        {
            EXPECT_EQ(forceNode->getParameter(name.c_str()), static_cast<core::f32>(index + 1))
                << name;
            EXPECT_EQ(attributes->getFloat(name.c_str()), static_cast<core::f32>(index + 1))
                << name;
        }
        // The field type is an integer word: only gravity writes it, nobody reads it back.
        EXPECT_EQ(attributes->existsAttribute("type"), c.kind == 0);
        attributes->setAttribute(c.names[0].first.c_str(), 9.5f);
        forceNode->deserializeAttributes(attributes.get());
        EXPECT_EQ(forceNode->getParameter(c.names[0].first.c_str()), 9.5f);
    }
}

TEST_F(CForceSceneNodeTest, BlocksHoldTheRecordAndTheNodesTransformation)
{
    const SForce gravityRecord = record(0);
    const auto gravityNode = factory.createParticleSystemGravityForce(database, &gravityRecord);
    const auto& gravity = dynamic_cast<CGravityForceSceneNode&>(*gravityNode);
    core::s32 typeBits = 0;
    const core::f32 three = 3.0f;
    std::memcpy(&typeBits, &three, 4);
    EXPECT_EQ(gravity.getParameters().type, typeBits) << "the type word is read as an integer";
    EXPECT_EQ(gravity.getParameters().transform, &gravity.getAbsoluteTransformation());
    EXPECT_EQ(gravity.getForceId(), &gravity.getParameters());

    const SForce windRecord = record(1);
    const auto windNode = factory.createParticleSystemWindForce(database, &windRecord);
    const auto& wind = dynamic_cast<CWindForceSceneNode&>(*windNode);
    EXPECT_EQ(wind.getParameters().scale, 6.0f);
    EXPECT_EQ(wind.getParameters().type, typeBits);
    CapturingLogger logger;
    EXPECT_FALSE(dynamic_cast<CWindForceSceneNode&>(*windNode).setParameter("bounce", 1.0f));
    EXPECT_EQ(wind.getParameter("bounce"), 0.0f);
    EXPECT_NE(logger.text().find("no setting named: bounce"), std::string::npos) << logger.text();
}

TEST_F(CForceSceneNodeTest, ARecordWhoseSettingsLeaveTheFileOrAMissingRecordBuildsNothing)
{
    CapturingLogger logger;
    // Six of the deflector's seven floats lie inside the file.
    const SForce overrun = record(2, static_cast<core::u32>(BLOCK + 7 * 4 + sizeof(SCollada) - 24));
    EXPECT_EQ(factory.createParticleSystemDeflectorForce(database, &overrun), nullptr);
    EXPECT_NE(logger.text().find("forces.bdae: deflector force without its 7 settings"),
              std::string::npos)
        << logger.text();
    EXPECT_EQ(factory.createParticleSystemGravityForce(database, nullptr), nullptr);
    const CColladaDatabase noFile(static_cast<CResFile*>(nullptr), &factory);
    const SForce force = record(0);
    EXPECT_EQ(factory.createParticleSystemGravityForce(noFile, &force), nullptr);
}
