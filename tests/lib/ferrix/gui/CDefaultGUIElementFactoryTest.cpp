#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUIElementFactory.h"
#include "gui/GUITestDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::rect;
using core::s32;

/// Makes a static text for the name "note"; counts what it is asked.
struct NoteFactory : IGUIElementFactory
{
    explicit NoteFactory(IGUIEnvironment* env) : environment(env) {}
    IGUIElement* addGUIElement(EGUI_ELEMENT_TYPE, IGUIElement*) override { return nullptr; }
    IGUIElement* addGUIElement(const char* typeName, IGUIElement* parent) override
    {
        asked.emplace_back(typeName);
        return std::string(typeName) == "note"
                   ? environment->addStaticText(L"note", rect<s32>(0, 0, 5, 5), false, true, parent)
                   : nullptr;
    }
    s32 getCreatableGUIElementTypeCount() const override { return 0; }
    EGUI_ELEMENT_TYPE getCreateableGUIElementType(s32) const override { return EGUIET_ELEMENT; }
    const char* getCreateableGUIElementTypeName(s32) const override { return nullptr; }
    const char* getCreateableGUIElementTypeName(EGUI_ELEMENT_TYPE) const override
    {
        return nullptr;
    }

    IGUIEnvironment* environment;
    std::vector<std::string> asked;
};

struct CDefaultGUIElementFactoryTest : ::testing::Test
{
    CGUIEnvironment& env() { return *device->environment; }

    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
};

TEST_F(CDefaultGUIElementFactoryTest, DefaultFactoryMakesNamedTypesUnderTheParent)
{
    ASSERT_EQ(env().getRegisteredGUIElementFactoryCount(), 1u);
    IGUIElementFactory* factory = env().getDefaultGUIElementFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->getCreatableGUIElementTypeCount(), 22);
    EXPECT_EQ(factory->getCreateableGUIElementType(22), EGUIET_ELEMENT);
    EXPECT_EQ(factory->getCreateableGUIElementType(-1), EGUIET_ELEMENT);
    EXPECT_EQ(factory->getCreateableGUIElementTypeName(22), nullptr);
    EXPECT_STREQ(factory->getCreateableGUIElementTypeName(EGUIET_LIST_BOX), "listBox");

    IGUIElement* parent = env().addButton(rect<s32>(10, 10, 200, 200));
    struct Case
    {
        const char* name;
        EGUI_ELEMENT_TYPE type;
        rect<s32> relative;
        bool modal = false;  // made under a modal screen under the parent
    };
    for (const Case& c :
         {Case{"button", EGUIET_BUTTON, {0, 0, 100, 100}},
          Case{"checkBox", EGUIET_CHECK_BOX, {0, 0, 100, 100}},
          Case{"comboBox", EGUIET_COMBO_BOX, {0, 0, 100, 100}},
          Case{"contextMenu", EGUIET_CONTEXT_MENU, {0, 0, 100, 10}},
          Case{"editBox", EGUIET_EDIT_BOX, {0, 0, 100, 100}},
          Case{"spinBox", EGUIET_SPIN_BOX, {0, 0, 100, 100}},
          Case{"image", EGUIET_IMAGE, {0, 0, 0, 0}},
          Case{"listBox", EGUIET_LIST_BOX, {0, 0, 100, 100}},
          Case{"scrollBar", EGUIET_SCROLL_BAR, {0, 0, 100, 100}},
          Case{"staticText", EGUIET_STATIC_TEXT, {0, 0, 100, 100}},
          Case{"window", EGUIET_WINDOW, {0, 0, 100, 100}},
          Case{"table", EGUIET_TABLE, {0, 0, 100, 100}},
          Case{"inOutFader", EGUIET_IN_OUT_FADER, {0, 0, 100, 100}},
          Case{"meshViewer", EGUIET_MESH_VIEWER, {0, 0, 100, 100}},
          Case{"fileOpenDialog", EGUIET_FILE_OPEN_DIALOG, {-80, -30, 270, 220}, true},
          Case{"colorSelectDialog", EGUIET_COLOR_SELECT_DIALOG, {-80, -55, 270, 245}, true},
          Case{"modalScreen", EGUIET_MODAL_SCREEN, {0, 0, 190, 190}}})
    {
        IGUIElement* element = env().addGUIElement(c.name, parent);
        ASSERT_NE(element, nullptr) << c.name;
        EXPECT_EQ(element->getType(), c.type) << c.name;
        IGUIElement* above = element->getParent();
        if (c.modal)
        {
            ASSERT_NE(above, nullptr) << c.name;
            EXPECT_EQ(above->getType(), EGUIET_MODAL_SCREEN) << c.name;
            above = above->getParent();
        }
        EXPECT_EQ(above, parent) << c.name;
        EXPECT_EQ(element->getRelativePosition(), c.relative) << c.name;
    }
    // The bars span their parent's width.
    for (const Case& c : {Case{"menu", EGUIET_MENU, {}}, Case{"toolBar", EGUIET_TOOL_BAR, {}}})
    {
        IGUIElement* element = env().addGUIElement(c.name, parent);
        ASSERT_NE(element, nullptr) << c.name;
        EXPECT_EQ(element->getType(), c.type) << c.name;
        EXPECT_EQ(element->getRelativePosition().getWidth(), 190) << c.name;
    }
    EXPECT_STREQ(env().addGUIElement("spinBox")->getText(), L"0.0");
    EXPECT_EQ(env().addGUIElement("Button"), nullptr) << "names are case-sensitive";
    IGUIElement* box = env().addGUIElement("messageBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getType(), EGUIET_MESSAGE_BOX);
    EXPECT_EQ(box->getParent(), env().getRootGUIElement()) << "not modal";
    EXPECT_EQ(env().addGUIElement("gizmo"), nullptr);
    EXPECT_EQ(env().addGUIElement("scrollBar")->getParent(), env().getRootGUIElement());
}

TEST_F(CDefaultGUIElementFactoryTest, LaterFactoriesAreAskedInRegistrationOrder)
{
    env().registerGUIElementFactory(nullptr);
    const boost::intrusive_ptr<NoteFactory> notes = adopt(new NoteFactory(&env()));
    env().registerGUIElementFactory(notes.get());
    ASSERT_EQ(env().getRegisteredGUIElementFactoryCount(), 2u);
    EXPECT_EQ(env().getGUIElementFactory(1), notes.get());
    EXPECT_EQ(env().getGUIElementFactory(2), nullptr);

    EXPECT_EQ(env().addGUIElement("button")->getType(), EGUIET_BUTTON);
    IGUIElement* note = env().addGUIElement("note");
    ASSERT_NE(note, nullptr);
    EXPECT_STREQ(note->getText(), L"note");
    EXPECT_EQ(notes->asked, (std::vector<std::string>{"note"})) << "the default answered first";
}

}  // namespace
