#pragma once

#include "Game/Objects/Characters/AI/CharAIScript.h"
#include "Game/Objects/Characters/Character.h"

#include <memory>
#include <string>
#include <vector>

/// An AI script that records every report it receives, with its owner, in one log shared by all
/// its instances; installed for the life of a ScopedRecordingScripts. Answers true to the
/// questions (pre-interact, pre-attack, attack).
class RecordingAIScript : public CharAIScript
{
public:
    struct Entry
    {
        /// The character the script belongs to (null before its SetCharacter step).
        Character* owner;
        std::string event;
        /// The first and second pointer argument, or the numbers, as the report gives them.
        const void* first;
        const void* second;
        Character::AttackResult result;
    };

    static std::unique_ptr<CharAIScript> Make(Kind kind, const char* file)
    {
        auto script = std::make_unique<RecordingAIScript>();
        script->m_kind = kind;
        script->m_file = file != nullptr ? file : "";
        s_made.push_back(script.get());
        return script;
    }
    /// The result reports of defender's script about attacks on it (character attackers and
    /// objects alike; first is the attacker), oldest first.
    static std::vector<Entry> ResultsTaken(const Character* defender)
    {
        std::vector<Entry> taken;
        for (const Entry& e : s_log)
        {
            if (e.owner == defender && ((e.event == "OnCombatResults" && e.second == defender) ||
                                        e.event == "OnObjectCombatResults"))
            {
                taken.push_back(e);
            }
        }
        return taken;
    }
    /// The events of owner, in order.
    static std::vector<std::string> EventsOf(const Character* owner)
    {
        std::vector<std::string> events;
        for (const Entry& e : s_log)
        {
            if (e.owner == owner)
            {
                events.push_back(e.event);
            }
        }
        return events;
    }

    void BindFunction() override { Log("BindFunction"); }
    void SetCharacter(Character* character) override
    {
        m_owner = character;
        Log("SetCharacter");
    }
    bool Load(const char* name) override
    {
        Log(std::string("Load ") + name);
        return true;
    }
    void InitVCB() override { Log("InitVCB"); }
    void OnInit() override { Log("OnInit"); }
    void OnInitPost() override { Log("OnInitPost"); }
    void OnInitFinal() override { Log("OnInitFinal"); }
    void OnTerminate() override { Log("OnTerminate"); }
    void OnUpdate() override { Log("OnUpdate"); }
    void OnMsg(int, const void* data) override { Log("OnMsg", data); }
    void OnStateChanged(int, int) override { Log("OnStateChanged"); }
    void OnDied(GameObject* killer) override { Log("OnDied", killer); }
    void OnRevived(GameObject* reviver) override { Log("OnRevived", reviver); }
    void OnFriendSpotted(Character* other) override { Log("OnFriendSpotted", other); }
    void OnNeutralSpotted(Character* other) override { Log("OnNeutralSpotted", other); }
    void OnEnemySpotted(Character* other) override { Log("OnEnemySpotted", other); }
    void OnAggro(Character* other) override { Log("OnAggro", other); }
    void OnDeAggro(Character* other) override { Log("OnDeAggro", other); }
    void OnTargetDied() override { Log("OnTargetDied"); }
    void OnTargetRevived() override { Log("OnTargetRevived"); }
    void OnTargetOutOfSight() override { Log("OnTargetOutOfSight"); }
    void OnTargetInSight() override { Log("OnTargetInSight"); }
    void OnTargetOutOfRange() override { Log("OnTargetOutOfRange"); }
    void OnTargetInRangedRange() override { Log("OnTargetInRangedRange"); }
    void OnTargetInCloseRange() override { Log("OnTargetInCloseRange"); }
    void OnTargetInMeleeRange() override { Log("OnTargetInMeleeRange"); }
    void OnMasterDied() override { Log("OnMasterDied"); }
    void OnMasterRevived() override { Log("OnMasterRevived"); }
    void OnMasterOutOfSight() override { Log("OnMasterOutOfSight"); }
    void OnMasterInSight() override { Log("OnMasterInSight"); }
    void OnMasterOutOfRange() override { Log("OnMasterOutOfRange"); }
    void OnMasterInRangedRange() override { Log("OnMasterInRangedRange"); }
    void OnMasterInCloseRange() override { Log("OnMasterInCloseRange"); }
    void OnMasterInMeleeRange() override { Log("OnMasterInMeleeRange"); }
    void OnTimer(void* timer) override { Log("OnTimer", timer); }
    void OnStunExpired() override { Log("OnStunExpired"); }
    void OnFearExpired() override { Log("OnFearExpired"); }
    void OnAttackDelayExpired() override { Log("OnAttackDelayExpired"); }
    void OnScriptTimer(unsigned long) override { Log("OnScriptTimer"); }
    void OnAnimEvent(const char* name) override { Log(std::string("OnAnimEvent ") + name); }
    void OnEndOfAnim() override { Log("OnEndOfAnim"); }
    bool OnPreInteract() override { return Log("OnPreInteract"), true; }
    void OnInteract() override { Log("OnInteract"); }
    bool OnPreAttack(int) override { return Log("OnPreAttack"), true; }
    bool OnAttack(int, int, bool) override { return Log("OnAttack"), true; }
    void OnProjectileHit(GameObject* hit) override { Log("OnProjectileHit", hit); }
    void OnKill(Character* victim) override { Log("OnKill", victim); }
    void OnCombatResults(Character* attacker, Character* victim, void* result) override
    {
        Log("OnCombatResults", attacker, victim, result);
    }
    void OnCombatResults(GameObject* object, void* result) override
    {
        Log("OnObjectCombatResults", object, nullptr, result);
    }
    void OnCollisionBegin(GameObject* other, bool) override { Log("OnCollisionBegin", other); }
    void OnCollisionPersist(GameObject* other, bool) override { Log("OnCollisionPersist", other); }
    void OnCollisionEnd(GameObject* other, bool) override { Log("OnCollisionEnd", other); }
    void OnCollisionResult(GameObject* other, bool) override { Log("OnCollisionResult", other); }

    Kind m_kind = Kind::DEFAULT;
    std::string m_file;
    Character* m_owner = nullptr;

    static inline std::vector<Entry> s_log;
    static inline std::vector<const RecordingAIScript*> s_made;

private:
    void Log(const std::string& event, const void* first = nullptr, const void* second = nullptr,
             const void* result = nullptr)
    {
        Entry entry{m_owner, event, first, second, {}};
        if (result != nullptr)
        {
            entry.result = *static_cast<const Character::AttackResult*>(result);
        }
        s_log.push_back(entry);
    }
};

/// Makes every AI script a RecordingAIScript with an empty log for the life of the object.
class ScopedRecordingScripts
{
public:
    ScopedRecordingScripts()
    {
        RecordingAIScript::s_log.clear();
        RecordingAIScript::s_made.clear();
        CharAIScript::s_maker = &RecordingAIScript::Make;
    }
    ~ScopedRecordingScripts()
    {
        CharAIScript::s_maker = nullptr;
        RecordingAIScript::s_log.clear();
        RecordingAIScript::s_made.clear();
    }
    ScopedRecordingScripts(const ScopedRecordingScripts&) = delete;
    ScopedRecordingScripts& operator=(const ScopedRecordingScripts&) = delete;
};
