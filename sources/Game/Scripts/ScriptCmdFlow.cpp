#include "Game/Scripts/ScriptCmdFlow.h"

#include "Core/Application/Application.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Scripts/ScriptCmdTargets.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/Random.h"
#include "Utils/Singleton.h"

#include "ferrix/os/Printer.h"

#include <cstring>
#include <strings.h>

// ---- ExecScript ----

void Script_ExecScript::Execute(bool skip, int module)
{
    (void)skip;
    const auto* record = Data<Structs::ExecScript>();
    m_script = -1;
    if (record == nullptr)
    {
        return;
    }
    int number = record->Script;
    if (record->ScriptAltsSize != 0 && record->ScriptAlts != nullptr)
    {
        number = record->ScriptAlts[Random::Draw(false) % record->ScriptAltsSize];
    }
    ScriptManager& scripts = ScriptManager::s_inst;
    const long long index =
        static_cast<long long>(number) + (record->IsGlobal ? 0 : scripts.GetGlobalScriptCount());
    if (index < 0 || index >= scripts.GetNumScripts())
    {
        ferrix::os::Printer::logf(
            ferrix::ELL_WARNING, "Level scripts: ExecScript: script %d (%s) is not loaded; skipped",
            number, record->IsGlobal ? "global" : "level");
        return;
    }
    m_script = static_cast<int>(index);
    scripts.StartScript(m_script, module, true);
}

bool Script_ExecScript::IsBlocking() const
{
    const auto* record = Data<Structs::ExecScript>();
    return record != nullptr && record->Wait && m_script != -1 &&
           ScriptManager::s_inst.IsScriptRunning(m_script);
}

// ---- LockCharacter, UnlockCharacter ----

void Script_LockCharacterCmd::Execute(bool skip, int module)
{
    const char* target = nullptr;
    if (m_lock)
    {
        const auto* record = Data<Structs::LockCharacter>();
        target = record != nullptr ? record->Target : nullptr;
    }
    else
    {
        const auto* record = Data<Structs::UnlockCharacter>();
        target = record != nullptr ? record->Target : nullptr;
    }
    if ((m_lock && skip) || target == nullptr)
    {
        return;
    }
    const bool all = m_lock ? strcasecmp(target, "All") == 0 : std::strcmp(target, "All") == 0;
    if (all)
    {
        v2Controller::s_blocked = m_lock;
        return;
    }
    Character* character = ScriptTargets::FindCharacter(target, module);
    if (character != nullptr && character->GetController() != nullptr)
    {
        character->GetController()->SetBlocked(m_lock);
    }
}

// ---- Wait ----

void Script_Wait::Execute(bool skip, int module)
{
    (void)skip;
    (void)module;
    const auto* record = Data<Structs::Wait>();
    m_elapsedMs = 0;
    m_durationMs = record != nullptr ? record->Time : 0;
}

void Script_Wait::Update()
{
    m_elapsedMs += static_cast<int>(Singleton<Application>::s_inst.GetDt());
}
