#pragma once

#include "Game/Objects/Characters/AIScripts/AISDefault.h"

/// The AI script of a character whose AI is written in Lua: every AI event becomes a call of the
/// Lua function of the same name. The optional functions (the target and master ranges, friends
/// and "OnUpdate") are called only when the file declares them, so that a file that handles none
/// of the target ranges gets no built-in approach either; the others are called always, and a
/// function the file does not define does nothing. Each think also runs the current named AI
/// state's update and conditions. Owned by the character's AI; main thread only.
class AISExternal : public AISDefault
{
public:
    /// Callback flags of the optional Lua functions, in the order of OPTIONAL_FUNCTIONS.
    static constexpr std::uint32_t CB_UPDATE = 0x1;
    static constexpr std::uint32_t CB_FRIEND_SPOTTED = 0x2;
    static constexpr std::uint32_t CB_TARGET_OUT_OF_RANGE = 0x4;
    static constexpr std::uint32_t CB_TARGET_IN_RANGED_RANGE = 0x8;
    static constexpr std::uint32_t CB_TARGET_IN_CLOSE_RANGE = 0x10;
    static constexpr std::uint32_t CB_TARGET_IN_MELEE_RANGE = 0x20;
    static constexpr std::uint32_t CB_MASTER_OUT_OF_RANGE = 0x40;
    static constexpr std::uint32_t CB_MASTER_IN_RANGED_RANGE = 0x80;
    static constexpr std::uint32_t CB_MASTER_IN_CLOSE_RANGE = 0x100;
    static constexpr std::uint32_t CB_MASTER_IN_MELEE_RANGE = 0x200;

    /// file is the Lua file's name (named in error reports); null for none.
    explicit AISExternal(const char* file, bool deferBindings = true);

    /// The default flags and one for each optional function the file declares.
    void InitVCB() override;

    void OnInit() override { (void)CallReported("OnInit"); }
    void OnInitPost() override { (void)CallReported("OnInitPost"); }
    void OnInitFinal() override { (void)CallReported("OnInitFinal"); }
    void OnTerminate() override { (void)CallReported("OnTerminate"); }
    /// The stuck check, "OnUpdate", then the current AI state's update and conditions.
    void OnUpdate() override;
    void OnDied(GameObject* killer) override { CallWithObject("OnDied", killer); }
    void OnRevived(GameObject* reviver) override { CallWithObject("OnRevived", reviver); }
    void OnFriendSpotted(Character* other) override;
    void OnNeutralSpotted(Character* other) override;
    void OnEnemySpotted(Character* other) override;
    void OnTargetDied() override { (void)CallReported("OnTargetDied"); }
    void OnTargetOutOfSight() override { (void)CallReported("OnTargetOutOfSight"); }
    void OnTargetInSight() override { (void)CallReported("OnTargetInSight"); }
    /// The four target ranges: the Lua function when the file declares it; a file that does not
    /// gets nothing, and one whose function fails gets the built-in reaction.
    void OnTargetOutOfRange() override;
    void OnTargetInRangedRange() override;
    void OnTargetInCloseRange() override;
    void OnTargetInMeleeRange() override;
    void OnMasterDied() override { (void)CallReported("OnMasterDied"); }
    void OnMasterOutOfSight() override { (void)CallReported("OnMasterOutOfSight"); }
    void OnMasterInSight() override { (void)CallReported("OnMasterInSight"); }
    void OnMasterOutOfRange() override
    {
        (void)CallIf(CB_MASTER_OUT_OF_RANGE, "OnMasterOutOfRange");
    }
    void OnMasterInRangedRange() override
    {
        (void)CallIf(CB_MASTER_IN_RANGED_RANGE, "OnMasterInRangedRange");
    }
    void OnMasterInCloseRange() override
    {
        (void)CallIf(CB_MASTER_IN_CLOSE_RANGE, "OnMasterInCloseRange");
    }
    void OnMasterInMeleeRange() override
    {
        (void)CallIf(CB_MASTER_IN_MELEE_RANGE, "OnMasterInMeleeRange");
    }
    void OnEndOfAnim() override { (void)CallReported("OnEndOfAnim"); }
    void OnProjectileHit(GameObject* hit) override { CallWithObject("OnProjectileHit", hit); }
    /// "OnCombatResults" with the result record as a plain pointer; the object is not passed.
    void OnCombatResults(GameObject* object, void* result) override;
    using AISDefault::OnCombatResults;

private:
    /// Calls name when flag is set; false only when the call failed.
    bool CallIf(std::uint32_t flag, const char* name);
    void CallWithObject(const char* name, GameObject* object);
};
