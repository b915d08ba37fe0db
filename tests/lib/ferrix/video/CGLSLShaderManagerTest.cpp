#include "ferrix/video/CGLSLShaderManager.h"

#include "ferrix/video/CGLSLShader.h"
#include "io/CMemoryReadFile.h"
#include "support/video/GLSLFixture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace ferrix::video;
using ferrix::ELL_ERROR;
using testing_support::GLSLFixture;

const char* const VERTEX = "attribute vec4 pos;\nvoid main() { gl_Position = pos; }\n";
const char* const FRAGMENT = "void main() { gl_FragColor = vec4(1.0); }\n";

/// Compiles only when every name in the list is defined.
std::string requiring(std::initializer_list<const char*> names, const char* body)
{
    std::string text;
    for (const char* name : names)
    {
        text += std::string("#ifndef ") + name + "\n#error " + name + " missing\n#endif\n";
    }
    return text + body;
}

/// A memory file that claims more bytes than it has.
class ShortFile : public ferrix::io::CMemoryReadFile
{
public:
    ShortFile(char* text, long size) : CMemoryReadFile(text, size, "short.vsh", false) {}
    long getSize() const override { return CMemoryReadFile::getSize() + 10; }
};

using CGLSLShaderManagerTest = GLSLFixture;

TEST_F(CGLSLShaderManagerTest, SecondRequestOfANameReturnsTheRegisteredShader)
{
    const std::string vertex = writeFile("a.vsh", VERTEX);
    const std::string fragment = writeFile("a.fsh", FRAGMENT);
    boost::intrusive_ptr<IShader> shader =
        manager->createShader("pair", vertex.c_str(), nullptr, fragment.c_str(), nullptr);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->getID(), 0);
    EXPECT_STREQ(shader->getName(), "pair");
    EXPECT_EQ(manager->createShader("pair", "elsewhere.vsh", nullptr, "elsewhere.fsh", nullptr),
              shader);
    EXPECT_EQ(manager->getShaderCount(), 1);
}

TEST_F(CGLSLShaderManagerTest, PreambleAndCallerDefinesPrecedeTheSource)
{
    gl.driver->setOption(0x400 | 0x1000, true);
    const std::string vertex =
        writeFile("d.vsh", requiring({"FERRIX_OPENGLES_1_1", "FERRIX_OPENGLES_2",
                                      "FERRIX_USE_HIGHP", "FERRIX_FORCE_USE_BIAS", "CALLER"},
                                     VERTEX));
    const std::string fragment = writeFile(
        "d.fsh", requiring({"FERRIX_OPENGLES_2"}, "#ifdef FERRIX_USE_BIAS\n#error bias\n#endif\n") +
                     FRAGMENT);
    boost::intrusive_ptr<IShader> shader = manager->createShader(
        "defined", vertex.c_str(), "#define CALLER\n", fragment.c_str(), nullptr);
    ASSERT_NE(shader, nullptr) << (log.lines.empty() ? "" : log.lines.back().text);
    auto* glsl = static_cast<CGLSLShader*>(shader.get());
    EXPECT_EQ(std::string(glsl->getVertexCode()->getName()), vertex + "#define CALLER\n");
    EXPECT_EQ(std::string(glsl->getFragmentCode()->getName()), fragment);
    gl.driver->setOption(0x400 | 0x1000, false);
}

TEST_F(CGLSLShaderManagerTest, SourceIsPreambleConfigurationDefinesLineFeedAndText)
{
    const std::string vertex = writeFile("s.vsh", VERTEX);
    const auto sourceOf = [](const boost::intrusive_ptr<CGLSLShaderCode>& code)
    {
        GLint length = 0;
        glGetShaderiv(code->getGLShader(), GL_SHADER_SOURCE_LENGTH, &length);
        std::string text(static_cast<std::size_t>(length), '\0');
        GLsizei written = 0;
        glGetShaderSource(code->getGLShader(), length, &written, text.data());
        text.resize(static_cast<std::size_t>(written));
        return text;
    };
    const std::string preamble = "#define FERRIX_OPENGLES_1_1\n#define FERRIX_OPENGLES_2\n";

    boost::intrusive_ptr<CGLSLShaderCode> plain =
        manager->createShaderCode(vertex.c_str(), EST_VERTEX_SHADER, "#define D\n");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(sourceOf(plain), preamble + "#define D\n" + "\n" + VERTEX);
    EXPECT_EQ(std::string(plain->getName()), vertex + "#define D\n");

    manager->initAdditionalConfig(writeFile("glsl.config", "#define CONFIGURED^").c_str());
    gl.driver->setOption(0x800, true);
    boost::intrusive_ptr<CGLSLShaderCode> configured =
        manager->createShaderCode(vertex.c_str(), EST_VERTEX_SHADER, "#define D\n");
    gl.driver->setOption(0x800, false);
    ASSERT_NE(configured, nullptr);
    EXPECT_NE(configured, plain);
    EXPECT_EQ(sourceOf(configured), "#define FERRIX_USE_BIAS\n" + preamble +
                                        "#define CONFIGURED\n#define D\n\n" + VERTEX);
    EXPECT_EQ(std::string(configured->getName()), vertex + "#define D\n#define CONFIGURED\n");
}

TEST_F(CGLSLShaderManagerTest, CompileErrorIsLoggedWithTheInfoLogAndGivesNull)
{
    const std::string vertex = writeFile("a.vsh", VERTEX);
    const std::string fragment = writeFile("bad.fsh", "void main() { gl_FragColor = ; }\n");
    EXPECT_EQ(manager->createShader("bad", vertex.c_str(), nullptr, fragment.c_str(), nullptr),
              nullptr);
    EXPECT_TRUE(logged("GLSL fargment shader failed to compile\n", ELL_ERROR));
    EXPECT_EQ(manager->getShaderCount(), 0);

    EXPECT_EQ(manager->createShaderCode(fragment.c_str(), EST_VERTEX_SHADER, nullptr), nullptr);
    EXPECT_TRUE(logged("GLSL vertex shader failed to compile\n", ELL_ERROR));
}

TEST_F(CGLSLShaderManagerTest, MissingFileGivesNullSilently)
{
    // The fragment stage would fail to compile, loudly: it must not be tried at all.
    const std::string fragment = writeFile("a.fsh", "void main() { gl_FragColor = ; }\n");
    const std::string missing = (folder / "missing.vsh").string();
    const std::size_t linesBefore = log.lines.size();
    EXPECT_EQ(manager->createShader("m", missing.c_str(), nullptr, fragment.c_str(), nullptr),
              nullptr);
    for (std::size_t i = linesBefore; i < log.lines.size(); ++i)
    {
        EXPECT_NE(log.lines[i].level, ELL_ERROR) << log.lines[i].text;
    }
    EXPECT_EQ(manager->getShaderCount(), 0);
}

TEST_F(CGLSLShaderManagerTest, GivenReadFilesStayWithTheCallerAndShortReadsFail)
{
    std::string vertexText = VERTEX;
    std::string fragmentText = FRAGMENT;
    boost::intrusive_ptr<ferrix::io::IReadFile> vertexFile(
        new ferrix::io::CMemoryReadFile(vertexText.data(), static_cast<long>(vertexText.size()),
                                        "mem.vsh", false),
        false);
    boost::intrusive_ptr<ferrix::io::IReadFile> fragmentFile(
        new ferrix::io::CMemoryReadFile(fragmentText.data(), static_cast<long>(fragmentText.size()),
                                        "mem.fsh", false),
        false);
    boost::intrusive_ptr<IShader> shader = manager->createShader(
        "memory", "mem.vsh", nullptr, "mem.fsh", nullptr, vertexFile.get(), fragmentFile.get());
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(vertexFile->getReferenceCount(), 1);

    boost::intrusive_ptr<ferrix::io::IReadFile> shortFile(
        new ShortFile(vertexText.data(), static_cast<long>(vertexText.size())), false);
    EXPECT_EQ(manager->createShaderCode("short.vsh", EST_VERTEX_SHADER, nullptr, shortFile.get()),
              nullptr);
    EXPECT_TRUE(logged("error reading short.vsh", ELL_ERROR));
}

TEST_F(CGLSLShaderManagerTest, ShadersWithoutAProgramAreNotRegistered)
{
    boost::intrusive_ptr<IShader> shader = manager->createEmptyShader("ignored");
    ASSERT_NE(shader, nullptr);
    EXPECT_STREQ(shader->getName(), "");
    EXPECT_EQ(static_cast<CGLSLShader*>(shader.get())->getProgram(), 0u);
    EXPECT_EQ(manager->getShaderCount(), 0);

    const std::string vertex = writeFile("a.vsh", VERTEX);
    boost::intrusive_ptr<CGLSLShaderCode> code =
        manager->createShaderCode(vertex.c_str(), EST_VERTEX_SHADER, nullptr);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(manager->createShaderInternal("no fragment", code, nullptr), nullptr);
    // Two vertex stages do not link.
    EXPECT_EQ(manager->createShaderInternal("two vertex", code, code), nullptr);
    EXPECT_EQ(manager->getShaderCount(), 0);
    EXPECT_EQ(manager->getShader("two vertex"), nullptr);
}

}  // namespace
