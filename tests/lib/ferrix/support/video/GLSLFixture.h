#pragma once

#include "ferrix/io/CFileSystem.h"
#include "ferrix/video/CGLSLShaderManager.h"
#include "io/IoTestSupport.h"
#include "support/CapturingLogger.h"
#include "support/video/GLDriverFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace testing_support
{

/// A GLSL shader manager that reads through its own file system.
class TestGLSLShaderManager : public ferrix::video::CGLSLShaderManager
{
public:
    ferrix::io::IFileSystem* getFileSystem() const override { return fileSystem.get(); }

    boost::intrusive_ptr<ferrix::io::CFileSystem> fileSystem = new ferrix::io::CFileSystem();
};

/// An OpenGL ES 2.0 test driver with a GLSL manager bound to it, a log catching the printer's
/// lines and a temporary folder for shader files.
class GLSLFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!gl.ready())
        {
            GTEST_SKIP() << "no headless OpenGL ES 2.0 context";
        }
        manager->init(gl.driver.get(), false);
    }
    void TearDown() override { manager = nullptr; }

    /// Writes text into the folder's file name; returns its path.
    std::string writeFile(const char* name, const std::string& text) const
    {
        const std::string path = (folder / name).string();
        std::ofstream(path) << text;
        return path;
    }
    /// Whether a logged line at level contains text.
    bool logged(const std::string& text, ferrix::ELOG_LEVEL level) const
    {
        for (const CapturingLogger::Line& line : log.lines)
        {
            if (line.level == level && line.text.find(text) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

    CapturingLogger log;
    GLDriverFixture gl{32, 32};
    boost::intrusive_ptr<TestGLSLShaderManager> manager = new TestGLSLShaderManager();
    const TempDir scratch;
    const std::filesystem::path folder{scratch.path};
};

}  // namespace testing_support
