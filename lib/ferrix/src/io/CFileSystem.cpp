#include "ferrix/io/CFileSystem.h"

namespace ferrix::io
{

CFileSystem::CFileSystem() : IFileSystem(0) {}

CFileSystem::~CFileSystem() = default;

}  // namespace ferrix::io
