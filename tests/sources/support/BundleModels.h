#pragma once

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/GameObject.h"
#include "GameTestPaths.h"
#include "support/RecordingDevice.h"

#include "ferrix/collada/ISceneNodeAnimator.h"
#include "ferrix/io/IFileSystem.h"
#include "ferrix/scene/ITimelineController.h"

#include <gtest/gtest.h>

#include <string>

/// Mixed into a world fixture: after UseModels the objects built load the models their rows (or
/// "dae" properties) name from the sample bundle, through a device with a null video driver as
/// the game's loading does; the test runs their clips and reads the clip each one plays.
class BundleModels
{
protected:
    BundleModels() = default;
    ~BundleModels() { ReleaseModels(); }
    BundleModels(const BundleModels&) = delete;
    BundleModels& operator=(const BundleModels&) = delete;

    /// From here on objects load their models from the sample bundle.
    void UseModels()
    {
        m_device = ferrix::adopt(new RecordingDevice());
        ASSERT_TRUE(
            m_device->getFileSystem()->addFolderFileArchive(SAMPLE_BUNDLE_DIR, true, false));
        Singleton<Application>::s_inst.m_device = m_device;
    }
    /// Empties the object manager, whose objects' models hang in the device's scene, then lets
    /// the device go; a fixture whose own members the objects use calls it first.
    void ReleaseModels()
    {
        if (m_device)
        {
            Application& app = Singleton<Application>::s_inst;
            if (app.m_objectManager != nullptr)
            {
                app.m_objectManager->Flush();
            }
            app.m_device = nullptr;
            m_device = nullptr;
        }
    }
    /// Runs the loaded models' animations for ms milliseconds, in 50 ms frames.
    void Animate(unsigned ms)
    {
        ferrix::scene::ISceneNode* root = m_device->getSceneManager()->getRootSceneNode();
        for (const unsigned end = m_clockMs + ms; m_clockMs < end;)
        {
            m_clockMs += 50;
            root->onAnimate(m_clockMs);
        }
    }
    /// The clip the object's model plays ("name", or "name loop"), "" without one.
    static std::string Playing(const GameObject* object)
    {
        const VisualObject* visual = object->GetVisualObject();
        if (visual == nullptr || !visual->GetSceneNode() ||
            visual->GetSceneNode()->getAnimators().empty())
        {
            return "";
        }
        const auto* animator = dynamic_cast<const ferrix::collada::ISceneNodeAnimator*>(
            visual->GetSceneNode()->getAnimators().front().get());
        const ferrix::scene::ITimelineController* timeline =
            animator != nullptr ? animator->getTimelineCtrl() : nullptr;
        if (timeline == nullptr)
        {
            return "";
        }
        return std::string(timeline->getClipName(timeline->getCurrentClipIndex())) +
               (timeline->getLoop() ? " loop" : "");
    }

    boost::intrusive_ptr<RecordingDevice> m_device;
    unsigned m_clockMs = 0;
};
