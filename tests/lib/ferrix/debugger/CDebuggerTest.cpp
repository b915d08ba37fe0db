#include "ferrix/debugger/CDebugger.h"

#include "debugger/PacketReader.h"
#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/debugger/CTweakable.h"
#include "ferrix/debugger/E_DEBUGGER_MESSAGE_TYPE.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/CTextureManager.h"
#include "support/CapturingLogger.h"
#include "video/CNullDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using ferrix::debugger::CDebugger;
using ferrix::debugger::CTweakable;
using namespace ferrix::video;

using Bytes = std::vector<ferrix::core::u8>;

void appendU32(Bytes& bytes, ferrix::core::u32 value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes.push_back(static_cast<ferrix::core::u8>(value >> (8 * i)));
    }
}

/// Request 22: mode, skip draw, pixel viewport, 1x1 textures, first and last draw, scope filter,
/// then the scope-name count and the names as given (terminators included by the caller).
Bytes renderOptions(ferrix::core::u32 mode, ferrix::core::u32 count, const std::string& names)
{
    Bytes bytes;
    for (const ferrix::core::u32 value : {mode, 1u, 0u, 7u, 2u, 9u, 0u, count})
    {
        appendU32(bytes, value);
    }
    bytes.insert(bytes.end(), names.begin(), names.end());
    return bytes;
}

void handle(CDebugger& debugger, ferrix::core::u32 type, const Bytes& payload)
{
    ferrix::debugger::PacketReader reader{payload.data(), payload.data() + payload.size()};
    debugger.parsePacket(type, reader);
}

class Named : public CTweakable
{
public:
    explicit Named(const char* name) : m_name(name) {}
    const char* getInstanceName() const override { return m_name; }

private:
    const char* m_name;
};

TEST(CDebuggerTest, RenderOptionsBelongToTheRunningDebugger)
{
    EXPECT_EQ(CDebugger::RenderOptions, nullptr);
    {
        CDebugger debugger;
        EXPECT_EQ(CDebugger::RenderOptions, nullptr);
        debugger.init(nullptr);
        ASSERT_EQ(CDebugger::RenderOptions, &debugger.getRenderOptions());
        EXPECT_EQ(CDebugger::RenderOptions->RenderMode, 0u);
        EXPECT_EQ(CDebugger::RenderOptions->SkipDraw, 0);
        EXPECT_EQ(CDebugger::RenderOptions->OnePixelViewport, 0);
        EXPECT_FALSE(CDebugger::RenderOptions->ReplaceTextures);
        EXPECT_FALSE(CDebugger::RenderOptions->SkipSwap);
    }
    // Gone with its debugger: no reader can follow a dangling pointer.
    EXPECT_EQ(CDebugger::RenderOptions, nullptr);
}

TEST(CDebuggerTest, KeepsEachLiveBufferOnce)
{
    CDebugger debugger;
    const boost::intrusive_ptr<IBuffer> a(
        new CNullDriver::CBuffer(EBT_VERTEX, EBU_CLIENT_MEMORY, 0, nullptr, 0));
    const boost::intrusive_ptr<IBuffer> b(
        new CNullDriver::CBuffer(EBT_INDEX, EBU_CLIENT_MEMORY, 0, nullptr, 0));
    debugger.registerBuffer(a.get());
    debugger.registerBuffer(a.get());
    debugger.registerBuffer(b.get());
    debugger.registerBuffer(nullptr);
    EXPECT_EQ(debugger.getBufferCount(), 2u);
    debugger.unregisterBuffer(a.get());
    debugger.unregisterBuffer(a.get());
    EXPECT_FALSE(debugger.isBufferRegistered(a.get()));
    EXPECT_TRUE(debugger.isBufferRegistered(b.get()));
    EXPECT_EQ(debugger.getBufferCount(), 1u);
}

TEST(CDebuggerTest, AMessageNeverOutgrowsItsLengthField)
{
    ferrix::debugger::CPacketWriter writer;
    const std::uint8_t bytes[8] = {};
    writer.write(bytes, sizeof(bytes));
    writer.Length = 0xFFFFFFFCu;
    writer.write(bytes, sizeof(bytes));
    EXPECT_EQ(writer.Length, 0xFFFFFFFCu);
    EXPECT_EQ(writer.Buffer.size(), sizeof(bytes));
}

TEST(CDebuggerTest, TweakablesJoinTheRunningDebuggerForTheirLifetime)
{
    Named before("Before");
    CDebugger debugger;
    debugger.init(nullptr);
    EXPECT_EQ(debugger.findTweakable("Before"), nullptr);
    {
        Named first("Same");
        Named second("Same");
        EXPECT_EQ(debugger.findTweakable("Same"), &first);
        EXPECT_EQ(debugger.findTweakable(nullptr), nullptr);
    }
    EXPECT_EQ(debugger.findTweakable("Same"), nullptr);
}

TEST(CDebuggerTest, CountsEventsByKindAndBalancesScopes)
{
    CDebugger debugger;
    debugger.beginEvent({ferrix::debugger::EEK_DRAW, "draw"}, nullptr);
    debugger.beginEvent({ferrix::debugger::EEK_CLEAR, "clear"}, nullptr);
    debugger.endEvent();
    debugger.endEvent();
    debugger.endEvent();
    EXPECT_EQ(debugger.getEventDepth(), 0u);
    EXPECT_EQ(debugger.getEventCount(ferrix::debugger::EEK_DRAW), 1u);
    EXPECT_EQ(debugger.getEventCount(ferrix::debugger::EEK_SWAP), 0u);
    EXPECT_EQ(debugger.getEventCount(999), 0u);
}

TEST(CDebuggerTest, RequestsChangeStateOnlyWhenWhole)
{
    testing_support::CapturingLogger log;
    CDebugger debugger;
    debugger.init(nullptr);
    handle(debugger, 22, renderOptions(3, 1, std::string("unseen", 7)));
    EXPECT_EQ(CDebugger::RenderOptions->RenderMode, 3u);
    EXPECT_EQ(debugger.getRenderOptions().SkipDraw, 1);
    EXPECT_TRUE(debugger.getRenderOptions().ReplaceTextures);
    EXPECT_EQ(debugger.getRenderOptions().FirstDraw, 2u);
    EXPECT_EQ(debugger.getRenderOptions().LastDraw, 9u);
    // A name no scope carries selects nothing.
    EXPECT_TRUE(debugger.getRenderOptions().SelectedScopes.empty());
    EXPECT_TRUE(log.lines.empty()) << log.text();

    Bytes view;
    appendU32(view, 1);
    for (int i = 0; i < 16; ++i)
    {
        const float value = static_cast<float>(i);
        ferrix::core::u32 bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        appendU32(view, bits);
    }
    handle(debugger, 32, view);
    EXPECT_TRUE(debugger.isCameraOverrideEnabled());
    EXPECT_EQ(debugger.getCameraOverrideMatrix()[15], 15.0f);

    handle(debugger, 6, {});
    EXPECT_FALSE(debugger.getResumeFlag());
    handle(debugger, 5, {});
    EXPECT_TRUE(debugger.getResumeFlag());

    // Each malformed request is refused with one line and leaves everything as it was.
    struct Case
    {
        ferrix::core::u32 type;
        Bytes payload;
        const char* logged;
    };
    Bytes cut = renderOptions(1, 0, "");
    cut.resize(cut.size() - 2);
    const std::vector<Case> cases = {
        {22, {}, "request 22 refused: the fixed fields"},
        {22, cut, "request 22 refused: the fixed fields"},
        {22, renderOptions(1, 1, "abc"), "request 22 refused: a scope name lacks"},
        {32, {1, 0, 0, 0}, "request 32 refused"},
        {28, {2, 0, 0, 0, 1, 0, 0, 0}, "request 28 refused"},
        {41, {1, 2, 3}, "unknown request type 41"},
        {0xFFFFFFFF, {}, "unknown request type 4294967295"},
    };
    debugger.setCameraOverride(false, debugger.getCameraOverrideMatrix());
    for (const Case& c : cases)
    {
        log.lines.clear();
        handle(debugger, c.type, c.payload);
        ASSERT_EQ(log.lines.size(), 1u) << c.type;
        EXPECT_NE(log.lines[0].text.find(c.logged), std::string::npos) << log.text();
        EXPECT_EQ(CDebugger::RenderOptions->RenderMode, 3u) << c.type;
        EXPECT_FALSE(debugger.isCameraOverrideEnabled()) << c.type;
    }
}

TEST(CDebuggerTest, DeviceTextWithoutDeviceNamesNoOperatingSystem)
{
    CDebugger debugger;
    char text[1000];
    debugger.getDeviceInfos(text, sizeof(text));
    const std::string device(text);
    EXPECT_EQ(device.find("host="), 0u);
    EXPECT_NE(device.find(":0\nversion=0.1.0.2\ndriver=\nos=N/A\nidentifier=TR IPHONE\n"),
              std::string::npos)
        << device;
    // A short buffer is cut, never overrun.
    char small[8];
    debugger.getDeviceInfos(small, sizeof(small));
    EXPECT_EQ(std::strlen(small), 7u);
}

}  // namespace

TEST(CDebuggerTest, RedirectsResourceNamesIntoTheSynchronisationFolder)
{
    CDebugger debugger;
    char buffer[512];
    EXPECT_FALSE(debugger.getSynchronizedFileName("/data/a.png", buffer, sizeof(buffer)))
        << "no paths: nothing is redirected";
    debugger.setSynchronizationPaths("/sync", "/remote", "/data");
    struct Case
    {
        const char* name;
        const char* redirected;
    };
    const Case cases[] = {
        {"/data/tex/a.png", "/sync/tex/a.png"},
        {"\\data\\tex\\a.png", "/sync/tex/a.png"},
        {"/other/b.png", "/sync//other/b.png"},
        {"/sync/tex/a.png", nullptr},
    };
    for (const Case& c : cases)
    {
        const bool redirected = debugger.getSynchronizedFileName(c.name, buffer, sizeof(buffer));
        EXPECT_EQ(redirected, c.redirected != nullptr) << c.name;
        if (redirected && c.redirected != nullptr)
        {
            EXPECT_STREQ(buffer, c.redirected) << c.name;
        }
    }
    testing_support::CapturingLogger log;
    char small[8];
    EXPECT_FALSE(debugger.getSynchronizedFileName("/data/long_name.png", small, sizeof(small)));
    EXPECT_NE(log.text().find("does not fit"), std::string::npos);
}

TEST(CDebuggerTest, ConditionalBreakpointsMatchTheDrawsRendererOrTexture)
{
    using namespace ferrix;
    SCreationParameters params;
    params.DriverType = 0;
    const auto device = createDeviceEx(params);
    ASSERT_NE(device, nullptr);
    CDebugger& debugger = *device->getDebugger();
    IVideoDriver& driver = *device->getVideoDriver();
    CMaterialRendererManager& renderers = *driver.getMaterialRendererManager();
    const core::u16 textured = renderers.createMaterialRenderer(EMT_UNLIT_TEXTURED_BLEND);
    const core::u16 plain = renderers.createMaterialRenderer(EMT_UNLIT_NON_TEXTURED);
    CTextureManager& textures = *driver.getTextureManager();
    const boost::intrusive_ptr<CImage> image =
        new (memory::EMH_DEFAULT) CImage(EPF_R8G8B8A8, core::dimension2d<core::s32>(1, 1));
    const auto probe = textures.addTexture("probe", image, false);
    const auto other = textures.addTexture("other", image, false);
    const auto material = renderers.createMaterialInstance(EMT_UNLIT_TEXTURED_BLEND);
    ASSERT_TRUE(probe && other && material);
    const core::u16 sampler = material->getRenderer()->getParameterID(ESPT_TEXTURE);
    ASSERT_TRUE(material->setParameter(sampler, 0, probe));
    driver.setMaterial(material, 0, nullptr);

    struct Case
    {
        core::u32 condition;
        core::u32 id;
        core::u32 kind;
        bool hit;
    };
    const core::u32 probeId = textures.getId("probe");
    const Case cases[] = {
        {ferrix::debugger::ECB_MATERIAL_RENDERER, textured, ferrix::debugger::EEK_DRAW, true},
        {ferrix::debugger::ECB_MATERIAL_RENDERER, plain, ferrix::debugger::EEK_DRAW, false},
        {ferrix::debugger::ECB_TEXTURE, probeId, ferrix::debugger::EEK_DRAW, true},
        {ferrix::debugger::ECB_TEXTURE, textures.getId("other"), ferrix::debugger::EEK_DRAW, false},
        {ferrix::debugger::ECB_TEXTURE, probeId + 0x10000, ferrix::debugger::EEK_DRAW, false},
        {ferrix::debugger::ECB_TEXTURE, probeId, ferrix::debugger::EEK_CLEAR, false},
    };
    for (const Case& c : cases)
    {
        Bytes request;
        appendU32(request, 1);
        appendU32(request, c.condition);
        appendU32(request, c.id);
        handle(debugger, ferrix::debugger::EDMT_SET_CONDITIONAL_BREAKPOINTS, request);
        EXPECT_EQ(debugger.checkConditionalBreakpoints(c.kind), c.hit)
            << c.condition << " " << c.id << " " << c.kind;
    }
    // A texture the material does not have: its placeholder is what the draw samples.
    ASSERT_TRUE(material->setParameter(sampler, 0, boost::intrusive_ptr<ITexture>()));
    Bytes request;
    appendU32(request, 1);
    appendU32(request, ferrix::debugger::ECB_TEXTURE);
    appendU32(request, probeId);
    handle(debugger, ferrix::debugger::EDMT_SET_CONDITIONAL_BREAKPOINTS, request);
    EXPECT_FALSE(debugger.checkConditionalBreakpoints(ferrix::debugger::EEK_DRAW));

    testing_support::CapturingLogger log;
    handle(debugger, ferrix::debugger::EDMT_SET_CONDITIONAL_BREAKPOINTS, {5, 0, 0, 0, 1, 0});
    EXPECT_NE(log.text().find("request 20 refused"), std::string::npos);
}
