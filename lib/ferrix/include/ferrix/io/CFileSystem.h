#pragma once

#include "ferrix/io/IFileSystem.h"

namespace ferrix::io
{

/// The engine's file system; the game derives its own from it. Handed out only through
/// boost::intrusive_ptr, so it starts with no reference.
class CFileSystem : public IFileSystem
{
public:
    CFileSystem();
    ~CFileSystem() override;
};

}  // namespace ferrix::io
