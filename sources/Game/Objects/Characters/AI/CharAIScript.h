#pragma once

#include "Game/Scripts/LuaScript.h"

#include <map>
#include <memory>
#include <set>
#include <string>

class Character;
class GameObject;

/// The base of every AI script: a Lua state (the character's skill and spell scripts run in it
/// too) with the 49 AI event operations a character's AI hands on, and a small machine of named
/// AI states that Lua registers ("RegisterAIState") and switches ("ChangeAIState"). The AI
/// creates its scripts through CharAIScript::s_maker. Main thread only.
class CharAIScript : public LuaScript
{
public:
    /// The built-in script kinds a name selects ("__monster__" and the others); EXTERNAL is a
    /// Lua file.
    enum class Kind
    {
        DEFAULT,
        PLAYER,
        PLAYER_TOUCH,
        MONSTER,
        FAERY,
        EXTERNAL,
    };

    /// Makes the script of kind for character (file names the Lua file of EXTERNAL, else
    /// null); null when the kind cannot be made. The caller owns the result.
    using Maker = std::unique_ptr<CharAIScript> (*)(Kind kind, const char* file);

    /// The folder AI files load from; the skill scripts switch it while they load.
    static constexpr const char* AI_FOLDER = "data/scripts/ai/";

    /// One named AI state: the Lua functions called on update, conditions, enter and exit
    /// (empty: never given).
    struct _State
    {
        std::string update;
        std::string conditions;
        std::string enter;
        std::string exit;
    };

    /// Without deferBindings the common functions and the state functions are bound at once;
    /// the AI always defers them to its first loading step.
    explicit CharAIScript(bool deferBindings = true);
    ~CharAIScript() override = default;

    // ---- Loading, in the AI's step order ----

    /// The common functions, then "RegisterAIState" and "ChangeAIState".
    virtual void BindFunction();
    /// Stores the character (not null), binds its functions into this state and points the
    /// file folder at AI_FOLDER.
    virtual void SetCharacter(Character* character);
    /// Runs the compiled chunk name of the folder; false when it does not load.
    [[nodiscard]] virtual bool Load(const char* name) { return LuaScript::Load(name); }
    /// Looks up the functions the loaded file defines.
    virtual void InitVCB() = 0;

    // ---- Named AI states ----

    /// The current state's update, then conditions function; nothing without a current state.
    void CallStateUpdate();
    void CallStateConditions();
    /// The state machine's operations as Lua reaches them.
    void RegisterState(const char* name, const char* const* functions, std::size_t count);
    void ChangeState(const char* name);
    /// The current state's name, or null before the first change.
    const char* GetCurrentStateName() const;
    const std::map<std::string, _State>& GetStates() const { return m_states; }

    // ---- Lua calls with a report ----

    /// Calls Lua function name for file (the AI file or a skill file, named in the report).
    /// Answers whether it ran without error; a function the state does not define fails
    /// silently, any other error is logged once per file and function.
    bool CallReported(const char* file, const char* name,
                      const sfc::script::lua::Arguments& arguments,
                      sfc::script::lua::ReturnValues& results);
    bool CallReported(const char* name, const sfc::script::lua::Arguments& arguments);
    bool CallReported(const char* name);
    /// The file this script was made for (the Lua file, or the built-in kind's name).
    const std::string& GetScriptName() const { return m_scriptName; }
    Character* GetCharacter() const { return m_character; }

    // ---- The 49 AI events ----

    virtual void OnInit() = 0;
    virtual void OnInitPost() = 0;
    virtual void OnInitFinal() = 0;
    virtual void OnTerminate() = 0;
    virtual void OnUpdate() = 0;
    virtual void OnMsg(int code, const void* data) = 0;
    virtual void OnStateChanged(int previous, int current) = 0;
    virtual void OnDied(GameObject* killer) = 0;
    virtual void OnRevived(GameObject* reviver) = 0;
    virtual void OnFriendSpotted(Character* other) = 0;
    virtual void OnNeutralSpotted(Character* other) = 0;
    virtual void OnEnemySpotted(Character* other) = 0;
    virtual void OnAggro(Character* other) = 0;
    virtual void OnDeAggro(Character* other) = 0;
    virtual void OnTargetDied() = 0;
    virtual void OnTargetRevived() = 0;
    virtual void OnTargetOutOfSight() = 0;
    virtual void OnTargetInSight() = 0;
    virtual void OnTargetOutOfRange() = 0;
    virtual void OnTargetInRangedRange() = 0;
    virtual void OnTargetInCloseRange() = 0;
    virtual void OnTargetInMeleeRange() = 0;
    virtual void OnMasterDied() = 0;
    virtual void OnMasterRevived() = 0;
    virtual void OnMasterOutOfSight() = 0;
    virtual void OnMasterInSight() = 0;
    virtual void OnMasterOutOfRange() = 0;
    virtual void OnMasterInRangedRange() = 0;
    virtual void OnMasterInCloseRange() = 0;
    virtual void OnMasterInMeleeRange() = 0;
    virtual void OnTimer(void* timer) = 0;
    virtual void OnStunExpired() = 0;
    virtual void OnFearExpired() = 0;
    virtual void OnAttackDelayExpired() = 0;
    virtual void OnScriptTimer(unsigned long id) = 0;
    virtual void OnAnimEvent(const char* name) = 0;
    virtual void OnEndOfAnim() = 0;
    /// False cancels the interaction.
    virtual bool OnPreInteract() = 0;
    virtual void OnInteract() = 0;
    virtual bool OnPreAttack(int attack) = 0;
    virtual bool OnAttack(int attack, int step, bool offHand) = 0;
    virtual void OnProjectileHit(GameObject* hit) = 0;
    virtual void OnKill(Character* victim) = 0;
    virtual void OnCombatResults(Character* attacker, Character* victim, void* result) = 0;
    virtual void OnCombatResults(GameObject* object, void* result) = 0;
    virtual void OnCollisionBegin(GameObject* other, bool flag) = 0;
    virtual void OnCollisionPersist(GameObject* other, bool flag) = 0;
    virtual void OnCollisionEnd(GameObject* other, bool flag) = 0;
    virtual void OnCollisionResult(GameObject* other, bool flag) = 0;

    /// Makes the AI scripts; null until the script classes are installed (the AI then runs
    /// without a script, its built-in reactions only).
    inline static Maker s_maker = nullptr;

protected:
    /// Not owned; set by SetCharacter.
    Character* m_character = nullptr;
    std::string m_scriptName;

private:
    static void _RegisterState(const sfc::script::lua::Arguments& arguments,
                               sfc::script::lua::ReturnValues& results, void* script);
    static void _ChangeState(const sfc::script::lua::Arguments& arguments,
                             sfc::script::lua::ReturnValues& results, void* script);
    void BindStateFunctions();

    std::map<std::string, _State> m_states;
    _State* m_current = nullptr;
    /// Hashes of the file and function pairs whose error was logged already.
    std::set<std::uint32_t> m_reported;
};
