#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/TrophyManager/TrophyManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Objects/Characters/AI/CharAISkillScript.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/ObjectsSub/CharAI.h"
#include "Online/messages/GameMessages.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"
#include "Utils/memory/MemoryContext.h"

#include <string>

// A character's skills and its fairies' spells run in Lua through one handle each, made from
// the skill and fairy lists once the AI script is loaded: the skill files load into the AI
// script's state from the skills folder, each declared to "_commons" around its load. The skill
// and cast states report their focus and blur here, and their animations the "do_skill" and
// "do_spell" events; a held skill or spell loops until released.

namespace
{

constexpr const char* SKILL_FOLDER = "data/scripts/skills/";
constexpr const char* COMMONS = "_commons";
constexpr int SKILL_FOCUS = 30;
constexpr int CAST_FOCUS = 32;
constexpr std::int32_t TROPHY_SKILLS_AFTER = 199;

/// The file of a design-data text field (empty for none).
std::string FileName(const char* text, std::uint32_t length)
{
    return text != nullptr ? std::string(text, strnlen(text, length)) : std::string();
}

}  // namespace

// ---- Handles ----

CharAISkillScript* CharAI::AI_GetSkillScript(std::uint32_t skill) const
{
    return skill < m_skillScripts.size() ? m_skillScripts[skill].get() : nullptr;
}

CharAISkillScript* CharAI::AI_GetSpellScriptAt(std::uint32_t spell) const
{
    return spell < m_spellScripts.size() ? m_spellScripts[spell].get() : nullptr;
}

bool CharAI::AI_HoldsSkillScript(const CharAISkillScript* handle) const
{
    if (handle == nullptr)
    {
        return false;
    }
    for (const auto* list : {&m_skillScripts, &m_spellScripts})
    {
        for (const auto& held : *list)
        {
            if (held.get() == handle)
            {
                return true;
            }
        }
    }
    return false;
}

CharAISkillScript* CharAI::CurrentSkillScript() const
{
    return m_currentSkill >= 0 ? AI_GetSkillScript(static_cast<std::uint32_t>(m_currentSkill))
                               : nullptr;
}

CharAISkillScript* CharAI::CurrentSpellScript() const
{
    return AI_GetSpellScriptAt(m_owner->SG_GetCurrentFaerieId(-1));
}

void CharAI::MakeSkillScripts(bool spells)
{
    Character* c = m_owner;
    auto& handles = spells ? m_spellScripts : m_skillScripts;
    if (!handles.empty())
    {
        return;
    }
    std::uint32_t count = 0;
    if (spells)
    {
        const Structs::FaeryList* list = c->GetCharFaeryList();
        count = list != nullptr ? list->ListSize : 0;
    }
    else
    {
        const Structs::SkillList* list = c->GetCharSkillList();
        count = list != nullptr ? list->ListSize : 0;
    }
    for (std::uint32_t j = 0; j < count; ++j)
    {
        std::string file;
        if (spells)
        {
            const Structs::Faery* faery = c->GetCharFaery(static_cast<std::int32_t>(j));
            file = faery != nullptr ? FileName(faery->SpellScript, faery->SpellScriptLength) : "";
        }
        else
        {
            const Structs::Skill* skill = c->GetCharSkill(static_cast<std::int32_t>(j));
            file = skill != nullptr ? FileName(skill->Script, skill->ScriptLength) : "";
        }
        if (file.empty())
        {
            handles.push_back(nullptr);
            continue;
        }
        const std::int32_t index = spells ? CharAISkillScript::SPELL : static_cast<std::int32_t>(j);
        (void)m_script->Load(COMMONS);
        sfc::script::lua::Arguments declare;
        declare.add().setString(file.c_str());
        declare.add().setNumber(static_cast<float>(index));
        (void)m_script->CallReported("DeclareSkill", declare);
        handles.push_back(m_script->Load(file.c_str())
                              ? std::make_unique<CharAISkillScript>(c, file.c_str(), index)
                              : nullptr);
        (void)m_script->CallReported("DeclareSkill");
    }
}

void CharAI::SetSkillsAndSpells()
{
    ASSERT(m_script != nullptr && "m_script");
    if (m_script == nullptr)
    {
        return;
    }
    const MemoryContext booked(MemoryContext::AI_SCRIPT);
    const std::string folder = m_script->GetFolder();
    m_script->SetFolder(SKILL_FOLDER);
    MakeSkillScripts(false);
    MakeSkillScripts(true);
    m_script->SetFolder(folder.c_str());
    m_script->InitVCB();
}

void CharAI::UpdateAllSkills()
{
    if (m_owner->SM_IsUsingSkill() || m_owner->SM_IsCasting())
    {
        return;
    }
    for (const auto* list : {&m_skillScripts, &m_spellScripts})
    {
        for (const auto& handle : *list)
        {
            if (handle != nullptr)
            {
                handle->OnSkillUpdate();
            }
        }
    }
}

void CharAI::UpdateSkills()
{
    if (m_owner->SM_IsUsingSkill() || m_owner->SM_IsCasting())
    {
        return;
    }
    m_owner->SG_TellSlots(
        [](std::int32_t, std::uint32_t skill, void* context)
        {
            const auto* self = static_cast<const CharAI*>(context);
            if (CharAISkillScript* handle = self->AI_GetSkillScript(skill))
            {
                handle->OnSkillUpdate();
            }
        },
        this);
    if (CharAISkillScript* spell = CurrentSpellScript())
    {
        spell->OnSkillUpdate();
    }
}

void CharAI::AI_ReloadSkills()
{
    m_skillScripts.clear();
    m_owner->SG_ReloadSkills();
    if (m_script != nullptr)
    {
        SetSkillsAndSpells();
    }
    UpdateAllSkills();
}

void CharAI::_SkillCleanUp()
{
    for (const auto& handle : m_skillScripts)
    {
        if (handle != nullptr)
        {
            handle->OnSkillCleanUp();
        }
    }
}

void CharAI::_SpellCleanUp()
{
    for (const auto& handle : m_spellScripts)
    {
        if (handle != nullptr)
        {
            handle->OnSkillCleanUp();
        }
    }
}

void CharAI::AI_SkillInfo(unsigned long skill, unsigned long info, float& out)
{
    ASSERT(skill < m_skillScripts.size() && "skillId < m_skillScripts.size()");
    CharAISkillScript* handle =
        skill < m_skillScripts.size() ? m_skillScripts[skill].get() : nullptr;
    if (handle == nullptr)
    {
        out = 0.0f;
        return;
    }
    handle->GetInfo(info, &out);
}

// ---- Skills ----

bool CharAI::AI_IsSkillUsable(unsigned long skill)
{
    Character* c = m_owner;
    if (c->SM_IsCasting() || !IsScriptProcessLoaded() ||
        (c->SM_IsUsingSkill() &&
         (c->SM_GetCurrentStateFlags() & CharStateMachine::FLAG_SKILL_STOPS) == 0))
    {
        return false;
    }
    ASSERT(skill < m_skillScripts.size() && "skillId < m_skillScripts.size()");
    CharAISkillScript* handle =
        skill < m_skillScripts.size() ? m_skillScripts[skill].get() : nullptr;
    return handle != nullptr && handle->OnSkillCheck_Usable();
}

bool CharAI::AI_BeginSkill(unsigned long skill)
{
    Character* c = m_owner;
    const Structs::Skill* row =
        skill < m_skillScripts.size() ? c->GetCharSkill(static_cast<std::int32_t>(skill)) : nullptr;
    if (row != nullptr && row->Type == SKILL_TOGGLED)
    {
        CharAISkillScript* handle = m_skillScripts[skill].get();
        const bool running =
            c->SM_IsUsingSkill() && m_currentSkill == static_cast<std::int32_t>(skill);
        if (handle != nullptr && (running || handle->OnSkillCheck_Active()))
        {
            // The script switches the toggle; its answer does not matter here.
            (void)handle->OnPreSkill();
            return true;
        }
    }
    if (row == nullptr || !AI_IsSkillUsable(skill))
    {
        return false;
    }
    m_currentSkill = static_cast<std::int32_t>(skill);
    m_loopReached = false;
    m_loopStopRequested = false;
    c->SM_SetSkillState(static_cast<std::uint32_t>(skill), row->AnimIsMoving, nullptr, false);
    if (c->IsPlayer())
    {
        c->PROPS_AddInt(PROP_ACHIEVEMENT_SKILLUSE_COUNT, 1);
        const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
        if (c->PROPS_GetInt(PROP_ACHIEVEMENT_SKILLUSE_COUNT) > TROPHY_SKILLS_AFTER &&
            players != nullptr && players->IsLocalPlayer(c) && TrophyManager::s_instance != nullptr)
        {
            TrophyManager::s_instance->UnlockTrophy(
                Arrays::GetMemberIDByString<Arrays::TrophyTable>("epic_withskills"));
        }
    }
    return c->SM_IsUsingSkill();
}

bool CharAI::AI_UseSkill(unsigned long skill)
{
    if (!AI_BeginSkill(skill))
    {
        return false;
    }
    const Structs::Skill* row = m_owner->GetCharSkill(static_cast<std::int32_t>(skill));
    if (row != nullptr && row->Type == SKILL_HELD && m_owner->SM_IsUsingSkill())
    {
        ReleaseLoop();
    }
    return true;
}

void CharAI::ReleaseLoop()
{
    if (m_loopReached)
    {
        m_owner->ANIM_StopLoop(true);
    }
    else
    {
        m_loopStopRequested = true;
    }
}

void CharAI::AI_EndSkill(unsigned long skill)
{
    if (!m_owner->SM_IsUsingSkill() || skill >= m_skillScripts.size())
    {
        return;
    }
    const Structs::Skill* row = m_owner->GetCharSkill(static_cast<std::int32_t>(skill));
    if (row != nullptr && row->Type == SKILL_HELD)
    {
        ReleaseLoop();
    }
}

void CharAI::AI_CancelSkill(unsigned long skill)
{
    ASSERT(skill < m_skillScripts.size() && "skillId < m_skillScripts.size()");
    CharAISkillScript* handle =
        skill < m_skillScripts.size() ? m_skillScripts[skill].get() : nullptr;
    const Structs::Skill* row =
        handle != nullptr ? m_owner->GetCharSkill(static_cast<std::int32_t>(skill)) : nullptr;
    if (row != nullptr && row->Type == SKILL_TOGGLED && handle->OnSkillCheck_Active())
    {
        (void)handle->OnPreSkill();
    }
}

// ---- Spells ----

bool CharAI::AI_IsSpellUsable()
{
    Character* c = m_owner;
    if (c->SM_IsUsingSkill() || c->SM_IsCasting() || !IsScriptProcessLoaded())
    {
        return false;
    }
    const std::uint32_t spell = c->SG_GetCurrentFaerieId(-1);
    ASSERT(spell < m_spellScripts.size() && "spellId < (int)m_spellScripts.size()");
    CharAISkillScript* handle = AI_GetSpellScriptAt(spell);
    return handle != nullptr && handle->OnSkillCheck_Usable();
}

bool CharAI::AI_BeginSpell(bool replayed)
{
    Character* c = m_owner;
    if (!AI_IsSpellUsable())
    {
        return false;
    }
    const std::uint32_t faery = c->SG_GetCurrentFaerieId(-1);
    m_loopReached = false;
    m_loopStopRequested = false;
    c->SM_SetCastState(faery, nullptr, false);
    const v2Controller* controller = c->GetController();
    if (!replayed && controller != nullptr)
    {
        (void)controller->ReportAction(CMsgControllerAction::ACTION_BEGIN_SPELL,
                                       static_cast<std::uint16_t>(faery & 0xFFFF));
    }
    return c->SM_IsCasting();
}

void CharAI::AI_EndSpell(bool replayed)
{
    Character* c = m_owner;
    if (!c->SM_IsCasting())
    {
        return;
    }
    const Structs::Faery* faery =
        c->GetCharFaery(static_cast<std::int32_t>(c->SG_GetCurrentFaerieId(-1)));
    if (faery == nullptr || faery->SpellType != SKILL_HELD)
    {
        return;
    }
    ReleaseLoop();
    const v2Controller* controller = c->GetController();
    if (!replayed && controller != nullptr)
    {
        (void)controller->ReportAction(CMsgControllerAction::ACTION_END_SPELL, 0);
    }
}

// ---- State reactions ----

void CharAI::OnSkillStateEvent(int id)
{
    const bool spell = id >= CAST_FOCUS;
    CharAISkillScript* handle = spell ? CurrentSpellScript() : CurrentSkillScript();
    if (handle == nullptr)
    {
        return;
    }
    if (id == SKILL_FOCUS || id == CAST_FOCUS)
    {
        (void)handle->OnPreSkill();
    }
    else
    {
        handle->OnPostSkill();
    }
}

void CharAI::OnSkillAnimEvent(bool spell)
{
    if (CharAISkillScript* handle = spell ? CurrentSpellScript() : CurrentSkillScript())
    {
        (void)handle->OnSkill();
    }
}
