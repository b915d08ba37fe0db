// The console's "Character Modules" menu on the local hero dressed as the modular knight on a
// headless OpenGL ES 2.0 device: its entries are the knight's modules category by category, and
// running one shows that module in its category.
#include "ConsoleWorld.h"
#include "Game/Helpers/VisualObject.h"
#include "support/SampleCharacter.h"

#include "ferrix/collada/CModularSkinnedMeshSceneNode.h"
#include "ferrix/gui/IGUIListBox.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr std::int32_t MODULES_MENU = 15;

/// The headless device, made before the level's design data and hero and gone after them.
struct KnightDevice
{
    SampleCharacter m_gl;
};

class Console_actionsModulesTest : public KnightDevice, public ConsoleWorld
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_gl.gl.device, nullptr);
        ASSERT_NE(m_hero, nullptr);
        m_hero->SetVisualObject(std::make_unique<VisualObject>(
            m_hero, "data/3D/characters/knight/knight.bdae", nullptr));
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
