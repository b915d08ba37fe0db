// The console's "Character Modules" menu on the local hero dressed as the modular knight on a
// headless OpenGL ES 2.0 device: its entries are the knight's modules category by category, and
// running one shows that module in its category.
#include "Core/Application/Application.h"
#include "Core/Console/Console.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/InputEvents.h"
#include "Core/StateMachine/StateMachine.h"
#include "Game/Helpers/VisualObject.h"
#include "support/CharacterWorld.h"
#include "support/SampleCharacter.h"

#include "ferrix/collada/CModularSkinnedMeshSceneNode.h"
#include "ferrix/gui/IGUIListBox.h"
#include "gui/GUITestDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr std::uint32_t KEY_RETURN = 0x0D;
constexpr std::uint32_t KEY_RIGHT = 0x27;
constexpr std::uint32_t KEY_DOWN = 0x28;
constexpr std::int32_t MODULES_MENU = 15;

class Console_actionsModulesTest : public CharacterWorld
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_gl.gl.device, nullptr);
        App().m_eventManager = &m_events;
        App().m_stateMachine = &m_machine;
        m_hero = MakeLocalHero();
        ASSERT_NE(m_hero, nullptr);
        m_hero->SetVisualObject(std::make_unique<VisualObject>(
            m_hero, "data/3D/characters/knight/knight.bdae", nullptr));
        m_console = std::make_unique<Console>(m_device->environment.get());
        m_console->Toggle();
    }
    // The knight goes before the device whose scene holds it.
    void TearDown() override
    {
        if (m_hero != nullptr)
            m_hero->SetVisualObject(nullptr);
        m_console.reset();
        App().m_eventManager = nullptr;
        App().m_stateMachine = nullptr;
    }
    void Key(std::uint32_t code)
    {
        m_events.Raise(EvKeyboard(0, code, true, false, false));
        m_events.Raise(EvKeyboard(0, code, false, false, false));
    }
    /// The module the knight's modular mesh shows in category.
    int Shown(int category) const
    {
        const auto* modular = static_cast<const ferrix::collada::CModularSkinnedMeshSceneNode*>(
            m_hero->GetVisualObject()->GetSpecificNode(
                ferrix::collada::ESNT_COLLADA_MODULAR_SKINNED_MESH));
        return modular->getModularMesh()->getCurrentModuleId(
            static_cast<ferrix::core::u32>(category));
    }

    SampleCharacter m_gl;
    boost::intrusive_ptr<testing_support::GUITestDevice> m_device{
        new testing_support::GUITestDevice(), false};
    EventManager m_events;
    StateMachine m_machine;
    std::unique_ptr<Console> m_console;
    Character* m_hero = nullptr;
};

TEST_F(Console_actionsModulesTest, EntriesAreTheHerosModulesAndOneRunShowsIt)
{
    const VisualObject& knight = *m_hero->GetVisualObject();
    ASSERT_GT(knight.GetModularCategoryCount(), 1);
    while (m_console->GetMenu() < MODULES_MENU)
        Key(KEY_RIGHT);
    ferrix::gui::IGUIListBox* list = m_console->GetListBox();
    ASSERT_NE(list, nullptr);
    // The entries walk the categories in order, then the modules of each.
    std::vector<std::wstring> expected;
    for (int category = 0; category < knight.GetModularCategoryCount(); ++category)
    {
        for (int module = 0; module < knight.GetModularModuleCount(category); ++module)
        {
            const std::string name = knight.GetModularModuleName(category, module);
            expected.emplace_back(name.begin(), name.end());
        }
    }
    std::vector<std::wstring> shown;
    for (ferrix::core::u32 i = 0; i < list->getItemCount(); ++i)
        shown.emplace_back(list->getListItem(i));
    ASSERT_EQ(shown, expected);

    // The last module of the head, counted across the categories before it.
    const int head = knight.GetModularCategoryId("MC_Head");
    ASSERT_GT(head, 0);
    std::uint32_t entry = 0;
    for (int category = 0; category < head; ++category)
        entry += static_cast<std::uint32_t>(knight.GetModularModuleCount(category));
    const int module = knight.GetModularModuleCount(head) - 1;
    entry += static_cast<std::uint32_t>(module);
    ASSERT_NE(Shown(head), module);
    const int before = Shown(0);
    while (m_console->GetItem() < entry)
        Key(KEY_DOWN);
    Key(KEY_RETURN);
    EXPECT_EQ(Shown(head), module);
    EXPECT_EQ(Shown(0), before) << "the other categories stay";
}

}  // namespace
