#pragma once

#include "ferrix/collada/CAnimationStreamingManager.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "res/SceneFileSupport.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace testing_support
{

/// Scenes of compiled fixtures built through the scene construction over a recording driver
/// and the scene file manager, with the streaming manager a device would give it.
class RecordedSceneFixture : public ::testing::Test
{
protected:
    RecordedSceneFixture() { manager->setAnimationStreamingManager(&streaming); }
    ~RecordedSceneFixture() override
    {
        scene = nullptr;
        manager->drop();
        driver->drop();
    }

    /// Builds scene from bytes (the fixture's own when empty), cached under name.
    void construct(const char* fixture, std::vector<unsigned char> bytes, const char* name)
    {
        m_bytes = bytes.empty() ? readScene(fixture) : std::move(bytes);
        const boost::intrusive_ptr<ferrix::io::IReadFile> file = ferrix::io::createMemoryReadFile(
            m_bytes.data(), static_cast<long>(m_bytes.size()), name, false);
        const ferrix::collada::CColladaDatabase database(
            manager->get(file.get(), true), &ferrix::collada::CColladaDatabase::DefaultFactory);
        scene = database.constructScene(driver);
    }

    RecordingDriver::CallLog log;
    RecordingDriver* driver = new RecordingDriver(log, nullptr);
    /// What the scenes' animators read their keys through.
    ferrix::collada::CAnimationStreamingManager streaming;
    ferrix::collada::CResFileManager* manager = new ferrix::collada::CResFileManager(nullptr);
    boost::intrusive_ptr<ferrix::collada::CRootSceneNode> scene;

private:
    std::vector<unsigned char> m_bytes;
};

}  // namespace testing_support
