#include "FerrixTestPaths.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/core/CMatrix4.h"
#include "ferrix/io/EAttributeKind.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "io/CAttributes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

/// A renderer over one parameter per value type (named after it, array size 1), then a
/// "float4" array of 4 and an unnamed "int"; techniques "Solid" and "Glow" of one pass each.
boost::intrusive_ptr<CMaterialRenderer> makeRenderer(const char* name)
{
    CMaterialRenderer::Array<SShaderParameterDef> parameters;
    for (core::u8 type = ESPVT_UBYTE; type <= ESPVT_LIGHT; ++type)
    {
        const char* typeName =
            getStringsInternal(static_cast<E_SHADER_PARAMETER_VALUE_TYPE*>(nullptr))[type];
        parameters.push_back({typeName, ESPT_CONSTANT, type});
    }
    parameters.push_back({"array", ESPT_DIFFUSE_COLOR, ESPVT_FLOAT4, 255, 4});
    parameters.push_back({"", ESPT_ALPHA_REF, ESPVT_INT});
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques(2);
    techniques[0].Name = "Solid";
    techniques[0].Passes.resize(1);
    techniques[1].Name = "Glow";
    techniques[1].Passes.resize(1);
    return new CMaterialRenderer(name, std::move(parameters), std::move(techniques));
}

/// Enters the index-th parameter group of a written material.
void enterParameter(io::CAttributes& in, core::u32 index)
{
    in.push("Parameters");
    in.setGroup(index);
}

void leaveParameter(io::CAttributes& in)
{
    in.pop();
    in.pop();
}

}  // namespace

TEST(CMaterial_attributesTest, EveryValueTypeIsWrittenWithItsKind)
{
    const boost::intrusive_ptr<CMaterial> material =
        CMaterial::allocate(makeRenderer("ferrix_written"), "crate", 1);
    const boost::intrusive_ptr<ITexture> texture = new ITexture();
    const boost::intrusive_ptr<CLight> light = CLight::allocate();
    EXPECT_TRUE(material->setParameter(ESPVT_INT, 0, core::s32(-7)));
    EXPECT_TRUE(material->setParameter(ESPVT_FLOAT3, 0, core::vector3df(1.0f, 2.0f, 3.0f)));
    EXPECT_TRUE(material->setParameter(ESPVT_SAMPLER2D, 0, texture));
    EXPECT_TRUE(material->setParameter(ESPVT_COLOR, 0, SColor(255, 10, 20, 30)));
    EXPECT_TRUE(material->setParameter(ESPVT_LIGHT, 0, light));

    io::CAttributes out;
    material->serializeAttributes(&out);
    EXPECT_EQ(out.getString("Name"), "crate");
    EXPECT_EQ(out.getString("Material Renderer"), "ferrix_written");
    // No scene file manager: no file holds the effect.
    EXPECT_TRUE(out.existsAttribute("BDAE File"));
    EXPECT_EQ(out.getString("BDAE File"), "");
    EXPECT_STREQ(out.getEnum("BaseTechnique"), "Glow");
    const char* const techniques[] = {"Solid", "Glow", nullptr};
    EXPECT_EQ(out.getEnum("BaseTechnique", techniques), 1);

    // Element kind per value type; EAK_UNKNOWN where no element is written.
    const io::E_ATTRIBUTE_KIND kinds[] = {
        io::EAK_UNKNOWN, io::EAK_INT,      io::EAK_VECTOR2DI, io::EAK_VECTOR3DI, io::EAK_VECTOR4DI,
        io::EAK_FLOAT,   io::EAK_VECTOR2D, io::EAK_VECTOR3D,  io::EAK_VECTOR4D,  io::EAK_UNKNOWN,
        io::EAK_UNKNOWN, io::EAK_MATRIX,   io::EAK_TEXTURE,   io::EAK_TEXTURE,   io::EAK_TEXTURE,
        io::EAK_TEXTURE, io::EAK_COLOR,    io::EAK_COLORF,    io::EAK_LIGHT};
    out.push("Parameters");
    ASSERT_EQ(out.getGroupsCount(), ESPVT_LIGHT + 3);
    out.pop();
    for (core::u8 type = ESPVT_UBYTE; type <= ESPVT_LIGHT; ++type)
    {
        const char* typeName =
            getStringsInternal(static_cast<E_SHADER_PARAMETER_VALUE_TYPE*>(nullptr))[type];
        SCOPED_TRACE(typeName);
        enterParameter(out, type);
        EXPECT_EQ(out.getGroupName(), typeName);
        EXPECT_STREQ(out.getEnum("Type"), "Constant");
        EXPECT_STREQ(out.getEnum("Value Type"), typeName);
        EXPECT_EQ(out.getInt("Array Size"), 1);
        EXPECT_EQ(out.getAttributeCount(), kinds[type] == io::EAK_UNKNOWN ? 3 : 4);
        EXPECT_EQ(out.getAttributeType("value"), kinds[type]);
        leaveParameter(out);
    }

    // The values are read from where each parameter lives.
    enterParameter(out, ESPVT_INT);
    EXPECT_EQ(out.getInt("value"), -7);
    leaveParameter(out);
    enterParameter(out, ESPVT_FLOAT3);
    EXPECT_EQ(out.getVector3d("value"), core::vector3df(1.0f, 2.0f, 3.0f));
    leaveParameter(out);
    enterParameter(out, ESPVT_COLOR);
    EXPECT_EQ(out.getColor("value").color, SColor(255, 10, 20, 30).color);
    leaveParameter(out);
    enterParameter(out, ESPVT_SAMPLER2D);
    EXPECT_EQ(out.getTexture("value"), texture);
    leaveParameter(out);
    enterParameter(out, ESPVT_SAMPLER3D);
    EXPECT_EQ(out.getTexture("value"), nullptr);
    leaveParameter(out);
    enterParameter(out, ESPVT_LIGHT);
    EXPECT_EQ(out.getLight("value"), light);
    leaveParameter(out);
}

TEST(CMaterial_attributesTest, MatricesArraysAndUnnamedParameters)
{
    const boost::intrusive_ptr<CMaterial> material =
        CMaterial::allocate(makeRenderer("ferrix_written"), "", 0);
    const core::u16 array = ESPVT_LIGHT + 1;
    const core::u16 unnamed = ESPVT_LIGHT + 2;
    for (core::u32 i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(material->setParameter(array, i, core::vector4df(float(i), 0.0f, 0.0f, 1.0f)));
    }
    EXPECT_TRUE(material->setParameter(unnamed, 0, core::s32(42)));

    io::CAttributes out;
    material->serializeAttributes(&out);
    EXPECT_EQ(out.getString("Name"), "");
    EXPECT_STREQ(out.getEnum("BaseTechnique"), "Solid");

    // A matrix never set is the identity; a set one is written as it is.
    enterParameter(out, ESPVT_FLOAT4X4);
    EXPECT_TRUE(out.getMatrix("value").isIdentity());
    leaveParameter(out);
    core::matrix4 moved;
    moved.setTranslation(core::vector3df(5.0f, 0.0f, 0.0f));
    EXPECT_TRUE(material->setParameter(ESPVT_FLOAT4X4, 0, moved));
    out.clear();
    material->serializeAttributes(&out);
    enterParameter(out, ESPVT_FLOAT4X4);
    EXPECT_EQ(out.getMatrix("value"), moved);
    leaveParameter(out);

    enterParameter(out, array);
    EXPECT_EQ(out.getGroupName(), "array");
    EXPECT_STREQ(out.getEnum("Type"), "Diffuse Color");
    EXPECT_EQ(out.getInt("Array Size"), 4);
    EXPECT_FALSE(out.existsAttribute("value"));
    for (core::u32 i = 0; i < 4; ++i)
    {
        const std::string name = "[" + std::to_string(i) + "]";
        EXPECT_EQ(out.getAttributeType(name.c_str()), io::EAK_VECTOR4D) << name;
        EXPECT_EQ(out.getVector4d(name.c_str()).x, float(i)) << name;
    }
    leaveParameter(out);

    enterParameter(out, unnamed);
    EXPECT_EQ(out.getGroupName(), "");
    EXPECT_STREQ(out.getEnum("Type"), "Alpha Ref");
    EXPECT_EQ(out.getInt("value"), 42);
    leaveParameter(out);
}

TEST(CMaterial_attributesTest, SceneFileOfTheRendererEffect)
{
    collada::CResFileManager* manager = new collada::CResFileManager(nullptr);
    const std::string path = std::string(FERRIX_SAMPLE_BUNDLE_DIR) + "/data/3d/sample_scene.bdae";
    // Only the cache holds the file.
    collada::CResFile* file = manager->get(path.c_str(), true);
    ASSERT_NE(file, nullptr);

    const struct
    {
        const char* renderer;
        std::string file;
    } cases[] = {{"crate_wood-fx", file->getName()}, {"crate_wood", ""}, {"", ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.renderer);
        const boost::intrusive_ptr<CMaterial> material =
            CMaterial::allocate(makeRenderer(c.renderer), "crate", 0);
        io::CAttributes out;
        material->serializeAttributes(&out);
        EXPECT_STREQ(out.getString("BDAE File").c_str(), c.file.c_str());
        // Looking through the cache leaves every file loaded.
        EXPECT_EQ(manager->find(path.c_str()), file);
    }
    manager->drop();
}
