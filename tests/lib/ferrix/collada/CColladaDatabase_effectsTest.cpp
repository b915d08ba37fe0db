#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CCoronasSceneNode.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/SCollada.h"
#include "ferrix/io/IReadFile.h"
#include "res/SceneFileSupport.h"
#include "support/CapturingLogger.h"
#include "video/CNullDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace ferrix;
using namespace ferrix::collada;

TEST(CColladaDatabase_effectsTest, ACoronasInstanceBuildsItsRecordOrIsRefusedWithALogLine)
{
    // After the header: the strings "glow", "#glow" and "#gone", one coronas record, the root.
    constexpr core::u32 ID = res::HEADER_SIZE;
    constexpr core::u32 RECORD = ID + 24;
    constexpr core::u32 ROOT = RECORD + sizeof(SCoronas);
    std::vector<unsigned char> bytes =
        testing_support::relocatedImage(ROOT + sizeof(SCollada), ROOT);
    std::memcpy(bytes.data() + ID, "glow\0\0\0\0#glow\0\0\0#gone\0\0\0", 24);
    SCoronas coronas{};
    coronas.Id.Word = ID;
    coronas.Width = 2.0f;
    std::memcpy(bytes.data() + RECORD, &coronas, sizeof(coronas));
    SCollada root{};
    root.Coronas = {1, {RECORD}};
    std::memcpy(bytes.data() + ROOT, &root, sizeof(root));

    CResFileManager* manager = new CResFileManager(nullptr);
    {
        CColladaFactory factory;
        const boost::intrusive_ptr<io::IReadFile> read = io::createMemoryReadFile(
            bytes.data(), static_cast<long>(bytes.size()), "coronas.bdae", false);
        const CColladaDatabase database(manager->get(read.get(), true), &factory);
        const boost::intrusive_ptr<video::IVideoDriver> driver =
            video::createNullDriver(nullptr, {64, 64});
        SInstanceRecord instance{};
        instance.Url.Word = ID + 8;
        const boost::intrusive_ptr<scene::ISceneNode> node =
            database.constructCoronas(&instance, driver.get(), nullptr);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getType(), ESNT_COLLADA_CORONAS);

        testing_support::CapturingLogger logger;
        instance.Url.Word = ID + 16;
        EXPECT_EQ(database.constructCoronas(&instance, driver.get(), nullptr), nullptr);
        EXPECT_NE(logger.text().find("coronas gone not built, instance skipped"), std::string::npos)
            << logger.text();
    }
    manager->drop();
}
