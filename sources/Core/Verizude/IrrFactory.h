#pragma once

#include "ferrix/CIrrFactory.h"

/// The engine device's factory in the game: the device's file system and scene manager are the
/// game's FileSystemIPhone and SceneManager. Its one instance, s_factory, is the engine's factory
/// from static initialisation on.
class IrrFactory : public ferrix::CIrrFactory
{
public:
    /// A new FileSystemIPhone over the application's bundle and save folders.
    [[nodiscard]] boost::intrusive_ptr<ferrix::io::CFileSystem> createFileSystem() override;
    /// A new SceneManager over the device's services.
    [[nodiscard]] boost::intrusive_ptr<ferrix::scene::CSceneManager> createSceneManager(
        ferrix::video::IVideoDriver* driver,
        boost::intrusive_ptr<ferrix::io::IFileSystem> fileSystem,
        ferrix::gui::ICursorControl* cursorControl,
        ferrix::gui::CGUIEnvironment* guiEnvironment) override;

    static IrrFactory s_factory;
};
