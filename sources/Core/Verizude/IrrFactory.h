#pragma once

#include "ferrix/CIrrFactory.h"

/// The engine device's factory in the game: the device's file system is the game's
/// FileSystemIPhone. Its one instance, s_factory, is the engine's factory from static
/// initialisation on.
class IrrFactory : public ferrix::CIrrFactory
{
public:
    /// A new FileSystemIPhone over the application's bundle and save folders.
    [[nodiscard]] boost::intrusive_ptr<ferrix::io::CFileSystem> createFileSystem() override;

    static IrrFactory s_factory;
};
