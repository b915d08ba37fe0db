// GUI files through the environment: a saved tree and skin come back, sub-elements stay out of
// the file, and hostile files are refused or cut with one log line in a memory-limited child.
#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUICheckBox.h"
#include "ferrix/gui/IGUIComboBox.h"
#include "ferrix/gui/IGUIContextMenu.h"
#include "ferrix/gui/IGUIEditBox.h"
#include "ferrix/gui/IGUIElementFactory.h"
#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUIListBox.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/gui/IGUISpinBox.h"
#include "ferrix/gui/IGUIToolBar.h"
#include "ferrix/gui/IGUIWindow.h"
#include "ferrix/io/IReadFile.h"
#include "gui/GUITestDevice.h"
#include "io/IoTestSupport.h"
#include "support/CapturingLogger.h"
#include "support/MemoryLimitedChild.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::rect;
using core::s32;

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<EGUI_ELEMENT_TYPE> typesOf(const IGUIElement& element)
{
    std::vector<EGUI_ELEMENT_TYPE> types;
    for (const auto& child : element.getChildren())
        types.push_back(child->getType());
    return types;
}

/// Loads text as a GUI file named "hostile.gui" under the root.
bool loadText(CGUIEnvironment& env, std::string text, IGUIElement* parent = nullptr)
{
    const boost::intrusive_ptr<io::IReadFile> file =
        io::createMemoryReadFile(text.data(), static_cast<long>(text.size()), "hostile.gui", false);
    return env.loadGUI(file.get(), parent);
}

struct CGUIEnvironment_filesTest : ::testing::Test
{
    CGUIEnvironment& env() { return *device->environment; }
    IGUIElement* root() { return env().getRootGUIElement(); }

    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
    testing_support::TempDir folder;
    std::string path = folder / "round_trip.gui";
};

TEST_F(CGUIEnvironment_filesTest, SavedTreeAndSkinComeBackAndTheFileIsWellFormedXML)
{
    env().getSkin()->setSize(EGDS_BUTTON_HEIGHT, 31);
    env().getSkin()->setDefaultText(EGDT_MSG_BOX_OK, L"Fine");
    IGUIWindow* window = env().addWindow({10, 20, 210, 170}, false, L"Stats", nullptr, 7);
    IGUICheckBox* loud = env().addCheckBox(true, {10, 30, 150, 50}, window, 8, L"Loud");
    ASSERT_NE(loud, nullptr);
    IGUIListBox* list = env().addListBox({0, 200, 100, 300});
    list->addItem(L"first");
    env().addWindow({300, 10, 400, 100}, true, L"Modal");
    ASSERT_TRUE(env().saveGUI(path.c_str()));

    // The file: one header, no sub-elements, well-formed once converted for another reader.
    const std::string utf8 = path + ".utf8";
    ASSERT_EQ(std::system(("iconv -f UTF-32LE -t UTF-8 " + path + " > " + utf8).c_str()), 0);
    const std::string text = readText(utf8);
    EXPECT_EQ(text.find("<?xml"), text.rfind("<?xml")) << text;
    EXPECT_EQ(text.find("scrollBar"), std::string::npos) << "the list's scroll bar is its own";
    EXPECT_EQ(text.find("modalScreen"), std::string::npos);
    EXPECT_EQ(std::system(("xmllint --noout " + utf8).c_str()), 0) << text;

    env().clear();
    const boost::intrusive_ptr<IGUISkin> classic = env().createSkin(EGST_WINDOWS_CLASSIC);
    env().setSkin(classic.get());
    ASSERT_TRUE(env().loadGUI(path.c_str()));

    EXPECT_EQ(env().getSkin()->getType(), EGST_WINDOWS_METALLIC);
    EXPECT_EQ(env().getSkin()->getSize(EGDS_BUTTON_HEIGHT), 31);
    EXPECT_STREQ(env().getSkin()->getDefaultText(EGDT_MSG_BOX_OK), L"Fine");
    EXPECT_EQ(typesOf(*root()),
              (std::vector<EGUI_ELEMENT_TYPE>{EGUIET_WINDOW, EGUIET_LIST_BOX, EGUIET_WINDOW}))
        << "the modal window comes back at the modal screen's level";
    auto* loaded = static_cast<IGUIWindow*>(root()->getChildren().front().get());
    EXPECT_STREQ(loaded->getText(), L"Stats");
    EXPECT_EQ(loaded->getID(), 7);
    EXPECT_EQ(loaded->getRelativePosition(), rect<s32>(10, 20, 210, 170));
    EXPECT_EQ(typesOf(*loaded), (std::vector<EGUI_ELEMENT_TYPE>{EGUIET_BUTTON, EGUIET_BUTTON,
                                                                EGUIET_BUTTON, EGUIET_CHECK_BOX}))
        << "the title-bar buttons are made again, not read";
    auto* box = static_cast<IGUICheckBox*>(loaded->getChildren().back().get());
    EXPECT_TRUE(box->isChecked());
    EXPECT_STREQ(box->getText(), L"Loud");
    auto* listBack = static_cast<IGUIListBox*>(std::next(root()->getChildren().begin())->get());
    EXPECT_EQ(listBack->getItemCount(), 1u);
}

TEST_F(CGUIEnvironment_filesTest, DialogsFromAFileAreModalAndKeepTheFocusWhileTheyStay)
{
    for (const auto& [name, type] : {std::pair{"fileOpenDialog", EGUIET_FILE_OPEN_DIALOG},
                                     {"colorSelectDialog", EGUIET_COLOR_SELECT_DIALOG}})
    {
        SCOPED_TRACE(name);
        env().clear();
        IGUIElement* parent = env().addButton({5, 5, 300, 300});
        IGUIElement* beside = env().addButton({400, 5, 450, 50});
        ASSERT_TRUE(loadText(
            env(), std::string("<?xml version=\"1.0\"?><element type=\"") + name + "\"/>", parent));
        ASSERT_EQ(typesOf(*parent), (std::vector<EGUI_ELEMENT_TYPE>{EGUIET_MODAL_SCREEN}));
        IGUIElement* screen = parent->getChildren().front().get();
        ASSERT_EQ(typesOf(*screen), (std::vector<EGUI_ELEMENT_TYPE>{type}));
        IGUIElement* dialog = screen->getChildren().front().get();
        EXPECT_EQ(env().getFocus(), dialog);
        // Nothing outside the dialog takes the focus while it is open.
        env().setFocus(beside);
        EXPECT_EQ(env().getFocus(), dialog);
    }
}

TEST_F(CGUIEnvironment_filesTest, UnknownTypeLogsOnceAndItsChildrenLandUnderTheRoot)
{
    IGUIElement* parent = env().addButton({5, 5, 50, 50});
    testing_support::CapturingLogger logger;
    EXPECT_FALSE(loadText(env(), R"(<?xml version="1.0"?>
<element type="gizmo">
  <attributes><string name="Caption" value="lost"/></attributes>
  <element type="button">
    <attributes><string name="Caption" value="kept"/><bool name="Visible" value="true"/></attributes>
  </element>
  <element type="gizmo"/>
</element>
<element type="staticText"><attributes><string name="Caption" value="hidden"/></attributes>
</element>)",
                          parent));
    ASSERT_EQ(logger.lines.size(), 1u) << logger.text();
    EXPECT_NE(logger.text().find(
                  "GUI file hostile.gui: Could not create GUI element of unknown type: gizmo"),
              std::string::npos)
        << logger.text();
    EXPECT_EQ(typesOf(*root()), (std::vector<EGUI_ELEMENT_TYPE>{EGUIET_BUTTON, EGUIET_BUTTON}));
    EXPECT_STREQ(root()->getChildren().back()->getText(), L"kept")
        << "the unknown element's child went to the root";
    ASSERT_EQ(typesOf(*parent), (std::vector<EGUI_ELEMENT_TYPE>{EGUIET_STATIC_TEXT}));
    EXPECT_FALSE(parent->getChildren().back()->isVisible()) << "a missing Visible reads false";
}

TEST_F(CGUIEnvironment_filesTest, AnElementFileLoadsUnderTheGivenParent)
{
    IGUIElement* window = env().addWindow({0, 0, 200, 200});
    env().addCheckBox(false, {1, 2, 30, 40}, window);
    ASSERT_TRUE(env().saveGUI(path.c_str(), window));
    IGUIElement* host = env().addButton({300, 300, 400, 400});
    ASSERT_TRUE(env().loadGUI(path.c_str(), host));
    ASSERT_EQ(typesOf(*host), (std::vector<EGUI_ELEMENT_TYPE>{EGUIET_WINDOW}));
    EXPECT_EQ(typesOf(*host->getChildren().front()).back(), EGUIET_CHECK_BOX);
}

/// An element whose type name has a byte above 0x7F, and the factory that makes it.
struct LatinElement : IGUIElement
{
    LatinElement(IGUIEnvironment* env, IGUIElement* parent)
        : IGUIElement(EGUIET_ELEMENT, env, parent, -1, {0, 0, 10, 10})
    {
    }
    const char* getTypeName() const override { return NAME; }
    static constexpr const char* NAME = "caf\xE9";
};

struct LatinFactory : IGUIElementFactory
{
    explicit LatinFactory(IGUIEnvironment* env) : environment(env) {}
    IGUIElement* addGUIElement(EGUI_ELEMENT_TYPE, IGUIElement*) override { return nullptr; }
    IGUIElement* addGUIElement(const char* typeName, IGUIElement* parent) override
    {
        if (std::string(typeName) != LatinElement::NAME)
            return nullptr;
        return boost::intrusive_ptr<LatinElement>(new LatinElement(environment, parent), false)
            .get();
    }
    s32 getCreatableGUIElementTypeCount() const override { return 1; }
    EGUI_ELEMENT_TYPE getCreateableGUIElementType(s32) const override { return EGUIET_ELEMENT; }
    const char* getCreateableGUIElementTypeName(s32) const override { return LatinElement::NAME; }
    const char* getCreateableGUIElementTypeName(EGUI_ELEMENT_TYPE) const override
    {
        return nullptr;
    }

    IGUIEnvironment* environment;
};

TEST_F(CGUIEnvironment_filesTest, AnXMLFontFindsItsTexturesBesideItAndNothingMoves)
{
    // A 2 x 2 uncompressed true-colour TGA, and a description naming it relatively, in a
    // folder whose name has capitals.
    std::string tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 0x28};
    tga.append(16, '\xff');
    std::filesystem::create_directories(folder / "Fonts");
    std::ofstream(folder / "Fonts/Glyphs.tga", std::ios::binary) << tga;
    std::ofstream(folder / "Fonts/Small.xml")
        << "<?xml version=\"1.0\"?>\n<font type=\"bitmap\">\n"
           "<Texture index=\"0\" filename=\"Glyphs.tga\" hasAlpha=\"true\" />\n"
           "<c c=\"A\" r=\"0, 0, 2, 2\" i=\"0\" />\n</font>\n";
    const std::string before = std::filesystem::current_path().string();
    const std::string engineFolder = device->getFileSystem()->getWorkingDirectory();

    IGUIFont* font = env().getFont((folder / "Fonts/Small.xml").c_str());

    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getDimension(L"A"), core::dimension2d<s32>(2, 2));
    EXPECT_EQ(std::filesystem::current_path().string(), before);
    EXPECT_EQ(device->getFileSystem()->getWorkingDirectory(), engineFolder);
}

TEST_F(CGUIEnvironment_filesTest, TypeNamesTravelAsTheirBytes)
{
    const boost::intrusive_ptr<LatinFactory> factory = adopt(new LatinFactory(&env()));
    env().registerGUIElementFactory(factory.get());
    ASSERT_NE(env().addGUIElement(LatinElement::NAME), nullptr);
    ASSERT_TRUE(env().saveGUI(path.c_str()));
    EXPECT_EQ(std::system(("iconv -f UTF-32LE -t UTF-8 " + path + " > /dev/null").c_str()), 0)
        << "every character is a valid code point";
    env().clear();
    ASSERT_TRUE(env().loadGUI(path.c_str()));
    ASSERT_EQ(root()->getChildren().size(), 1u);
    EXPECT_STREQ(root()->getChildren().front()->getTypeName(), LatinElement::NAME);
}

TEST_F(CGUIEnvironment_filesTest, TextEntryAndMenuElementsComeBack)
{
    IGUIEditBox* edit = env().addEditBox(L"secret", {0, 0, 100, 20}, true, nullptr, 1);
    edit->setMax(12);
    edit->setPasswordBox(true, L'#');
    IGUISpinBox* spin = env().addSpinBox(L"4", {0, 30, 100, 50}, nullptr, 2);
    spin->setDecimalPlaces(2);
    spin->setRange(0.0f, 5.0f);
    spin->setStepSize(0.5f);
    IGUIComboBox* combo = env().addComboBox({0, 60, 100, 80}, nullptr, 3);
    for (const wchar_t* item : {L"north", L"s\u00FCd"})
        (void)combo->addItem(item);
    combo->setSelected(1);
    IGUIElement* window = env().addStaticText(L"", {200, 0, 500, 300}, false, true, nullptr, 4);
    IGUIContextMenu* bar = env().addMenu(window, 5);
    (void)bar->addItem(L"File", 50, true, true);
    (void)bar->getSubMenu(0)->addItem(L"Quit", 51);
    (void)env().addToolBar(window, 6)->addButton(60);
    ASSERT_TRUE(env().saveGUI(path.c_str()));

    env().clear();
    ASSERT_TRUE(env().loadGUI(path.c_str()));
    auto* editBack = static_cast<IGUIEditBox*>(env().getElementById(1));
    ASSERT_NE(editBack, nullptr);
    EXPECT_EQ(editBack->getMax(), 12u);
    EXPECT_TRUE(editBack->isPasswordBox());
    EXPECT_STREQ(editBack->getText(), L"secret");
    auto* spinBack = static_cast<IGUISpinBox*>(env().getElementById(2));
    ASSERT_NE(spinBack, nullptr);
    EXPECT_STREQ(spinBack->getText(), L"4.00");
    EXPECT_FLOAT_EQ(spinBack->getMax(), 5.0f);
    EXPECT_FLOAT_EQ(spinBack->getStepSize(), 0.5f);
    EXPECT_EQ(typesOf(*spinBack).size(), 3u) << "its parts are made again, not read";
    auto* comboBack = static_cast<IGUIComboBox*>(env().getElementById(3));
    ASSERT_NE(comboBack, nullptr);
    ASSERT_EQ(comboBack->getItemCount(), 2u);
    EXPECT_STREQ(comboBack->getItem(1), L"s\u00FCd");
    EXPECT_EQ(comboBack->getSelected(), 1);
    IGUIElement* windowBack = env().getElementById(4);
    ASSERT_NE(windowBack, nullptr);
    EXPECT_EQ(typesOf(*windowBack), (std::vector<EGUI_ELEMENT_TYPE>{EGUIET_MENU, EGUIET_TOOL_BAR}));
    auto* barBack = static_cast<IGUIContextMenu*>(windowBack->getChildren().front().get());
    ASSERT_NE(barBack->getSubMenu(0), nullptr) << "the sub menu finds its item again";
    EXPECT_EQ(barBack->getSubMenu(0)->getItemCommandId(0), 51);
    EXPECT_EQ(typesOf(*windowBack->getChildren().back()),
              (std::vector<EGUI_ELEMENT_TYPE>{EGUIET_BUTTON}));
}

// ---- Hostile files ----

constexpr std::size_t CHILD_MEMORY_BYTES = 256u << 20;

std::string repeat(const std::string& part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

struct SHostileGUI
{
    const char* name;
    std::function<std::string()> text;
    /// What the one log line says.
    const char* line;
};

const SHostileGUI HOSTILE[] = {
    {"unknown type name", [] { return std::string(R"(<element type="gizmo"/>)"); },
     "GUI file hostile.gui: Could not create GUI element of unknown type: gizmo"},
    {"unknown markup", [] { return std::string(R"(<element type="button"><gizmo/></element>)"); },
     "GUI file hostile.gui: Found unknown element in ferrix GUI file: gizmo"},
    {"nesting 20000 levels deep",
     [] { return repeat(R"(<element type="staticText">)", 20000) + repeat("</element>", 20000); },
     "GUI file hostile.gui: elements nest too deeply; skipped: element"},
    {"5000 elements", [] { return repeat(R"(<element type="staticText"/>)", 5000); },
     "GUI file hostile.gui: too many elements; the rest is not read: element"},
    {"rectangle of two billion pixels",
     []
     {
         return std::string(R"(<element type="window"><attributes>
<rect name="Rect" value="-2000000000, -2000000000, 2000000000, 2000000000"/>
<position name="MinSize" value="2000000000, 2000000000"/><bool name="Visible" value="true"/>
</attributes></element>)");
     },
     "GUI file hostile.gui: rectangle out of range; cut: Rect"},
    {"skin of two-million-pixel buttons under a message box",
     []
     {
         return std::string(R"(<ferrix_gui><attributes><enum name="Skin" value="windowsClassic"/>
<int name="ButtonWidth" value="2000000"/><int name="ButtonHeight" value="1048576"/>
<int name="WindowButtonWidth" value="1048576"/></attributes>
<element type="messageBox"><attributes><string name="MessageText" value="a b c d e f"/>
<bool name="OkayButton" value="true"/><bool name="NoButton" value="true"/>
<bool name="Visible" value="true"/></attributes></element></ferrix_gui>)");
     },
     "GUI file hostile.gui: number out of range; cut: ButtonWidth"},
    {"largest tab order",
     []
     {
         return std::string(R"(<element type="checkBox"><attributes>
<int name="TabOrder" value="2147483647"/><bool name="TabStop" value="true"/></attributes></element>
<element type="checkBox"/>)");
     },
     "GUI file hostile.gui: number out of range; cut: TabOrder"},
    {"caption of a million characters",
     []
     {
         return R"(<element type="messageBox"><attributes><string name="MessageText" value=")" +
                repeat("word ", 200000) +
                R"("/><bool name="OkayButton" value="true"/></attributes></element>)";
     },
     "GUI file hostile.gui: text too long; cut: MessageText"},
    {"combo box of a million entries",
     []
     {
         return std::string(R"(<element type="comboBox"><attributes>
<int name="ItemCount" value="1000000"/><string name="Item0Text" value="a"/></attributes></element>)");
     },
     "GUI element entry count exceeds its attributes; reading what is there: comboBox"},
    {"context menu of a million items",
     []
     {
         return std::string(R"(<element type="contextMenu"><attributes>
<int name="ItemCount" value="1048576"/></attributes></element>)");
     },
     "GUI element entry count exceeds its attributes; reading what is there: contextMenu"},
    {"sub menu of an item its menu lacks",
     []
     {
         return std::string(
             R"(<element type="contextMenu"><attributes><int name="ItemCount" value="1"/>
<string name="Text0" value="a"/></attributes><element type="contextMenu"><attributes>
<int name="ParentItem" value="99"/></attributes></element></element>)");
     },
     "Sub menu names no item of its menu; not attached: ParentItem"},
    {"spin box of a million decimal places",
     []
     {
         return std::string(R"(<element type="spinBox"><attributes>
<int name="DecimalPlaces" value="1000000"/></attributes></element>)");
     },
     "Spin box decimal places out of range; cut: DecimalPlaces"},
    {"table of a million rows",
     []
     {
         return std::string(R"(<element type="table"><attributes><int name="ColumnCount" value="2"/>
<int name="RowCount" value="1000000"/><string name="Row0cell0text" value="a"/></attributes>
</element>)");
     },
     "GUI element entry count exceeds its attributes; reading what is there: table"},
    {"table column of negative width",
     []
     {
         return std::string(R"(<element type="table"><attributes><int name="ColumnCount" value="1"/>
<int name="Column0width" value="-5"/><int name="RowCount" value="0"/></attributes></element>)");
     },
     "GUI table width or padding out of range; kept within limits: table"},
    {"tab numbered far past its control's tabs",
     []
     {
         return std::string(R"(<element type="tabControl"><element type="tab"><attributes>
<int name="TabNumber" value="1000000"/></attributes></element></element>)");
     },
     "Tab number beyond the control's tabs; appended instead: tabControl"},
    {"string array of two billion values",
     []
     {
         return std::string(R"(<element type="button"><attributes>
<stringwarray name="Items" count="2000000000" value0="a"/></attributes></element>)");
     },
     "String array count runs past its values; cut: Items"},
};

TEST(CGUIEnvironment_hostileFilesTest, EachIsRefusedOrCutWithOneLogLine)
{
    for (const SHostileGUI& c : HOSTILE)
    {
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            CHILD_MEMORY_BYTES,
            [&c]() -> std::string
            {
                const boost::intrusive_ptr<testing_support::GUITestDevice> device(
                    new testing_support::GUITestDevice(), false);
                std::string log;
                bool loaded = false;
                {
                    testing_support::CapturingLogger logger;
                    loaded = loadText(*device->environment, c.text());
                    log = logger.text();
                }
                device->environment->drawAll();
                return std::string(loaded ? "loaded\n" : "refused\n") + log;
            },
            60);
        ASSERT_TRUE(outcome.returned) << c.name << ": " << outcome.ending;
        const std::string expected = std::string(c.line) + "\n";
        const bool refusedByGUI = std::string(c.line).find("GUI file") == 0;
        EXPECT_EQ(outcome.text, (refusedByGUI ? "refused\n" : "loaded\n") + expected) << c.name;
    }
}

}  // namespace
