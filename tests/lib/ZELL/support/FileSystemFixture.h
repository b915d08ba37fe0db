#pragma once

#include "support/ZellTestSupport.h"
#include "zell/FileSystemInterface.h"

#include <gtest/gtest.h>

namespace zell_test
{

/// A test with a temporary folder and the engine's file system, destroyed after each test.
class FileSystemFixture : public ::testing::Test
{
protected:
    void TearDown() override { zell::FileSystemInterface::DestroyInstance(); }

    zell::FileSystemInterface& fileSystem() { return *zell::FileSystemInterface::GetInstance(); }

    TempDir m_dir;
};

}  // namespace zell_test
