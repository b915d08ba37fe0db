#include "Game/Quests/TalkMarker.h"

#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Helpers/AnimatedFX.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Utils/Singleton.h"

std::int32_t TalkMarker::EffectRow(const Structs::DesignSettings& settings, int priority,
                                   int questState)
{
    const bool completed = questState > LAST_OPEN_STATE;
    if (priority == SECONDARY_PRIORITY)
    {
        return completed ? settings.QuestMarkerSecondaryCompleted : settings.QuestMarkerSecondary;
    }
    return completed ? settings.QuestMarkerCompleted : settings.QuestMarker;
}

void TalkMarker::Show(const Character& npc, int priority, int questState)
{
    Hide();
    const auto* settings = Arrays::RowAt<Arrays::DesignSettingsTable>(0);
    VisualFXManager& effects = Singleton<VisualFXManager>::s_inst;
    if (settings == nullptr || !effects.IsBuilt())
    {
        return;
    }
    m_effect = effects.GrabAnimFX(EffectRow(*settings, priority, questState), nullptr);
    if (m_effect != nullptr)
    {
        m_effect->SetOwner(&npc);
        m_effect->SyncIrrData(true);
        m_effect->SetVisible(true);
        m_effect->SetStart();
    }
}

void TalkMarker::Hide()
{
    VisualFXManager& effects = Singleton<VisualFXManager>::s_inst;
    // Flushed effect libraries took their instances with them.
    if (m_effect != nullptr && effects.IsBuilt())
    {
        m_effect->SetOwner(nullptr);
        m_effect->SetVisible(false);
        effects.DropAnimatedFX(m_effect);
    }
    m_effect = nullptr;
}
