#pragma once

#include "Game/Objects/Triggers/Trigger.h"

#include <string>

class AnimatedFX;

/// An invisible box that starts level scripts when players walk into it and out of it, decided
/// by bounding boxes (it has no body). With an all-players script it waits until every player of
/// the game is inside, runs "script" and shows a marker effect while only some are. A zone whose
/// script runs on this device only reacts to the local player alone. Main thread only.
class TriggerZone : public Trigger
{
public:
    explicit TriggerZone(GO_IDS type = GO_OTHER) : Trigger(type, false, true) {}
    /// Hides the marker effect.
    ~TriggerZone() override;

    /// The trigger's box, the script ids, the marker row, the first cool-down and the local mark.
    void InitPost() override;
    /// The enter, exit and partial steps (see the .cpp).
    void Update() override;
    void Draw() const override {}
    /// Turning updating off also clears inside, so the zone fires again when it comes back.
    void setUpdating(bool updating) override;
    /// Shows the marker effect (asserts "m_effectOnePlayerFX == 0" when one is shown).
    void ShowMarker();
    bool IsInside() const { return m_inside; }
    /// The marker shown, or null; owned by the effects manager.
    const AnimatedFX* GetMarker() const { return m_marker; }

protected:
    void DeclareProperties() override;
    void HideMarker();

    int m_scope = -1;
    int m_triggerType = -1;
    int m_cineId = -1;
    std::string m_enterScriptName;
    int m_enterScript = -1;
    std::string m_exitScriptName;
    int m_exitScript = -1;
    std::string m_allPlayersScriptName;
    int m_allPlayersScript = -1;
    std::string m_allPlayersExitScriptName;
    int m_allPlayersExitScript = -1;
    std::string m_markerName;
    int m_markerEffect = -1;
    AnimatedFX* m_marker = nullptr;
    bool m_inside = false;
    bool m_partial = false;
    std::string m_doorName;
    /// The door named by "is_door_closed": the zone works only while it is closed or closing.
    ObjectHandle m_door;
};

/// A trigger zone at a level exit: any player inside unlocks its fast-travel destination for the
/// local player, and the local player's character standing in it (on the hosting device) shows
/// the HUD's fast-travel prompt for the target level until it steps out.
class TriggerZoneExitLevel : public TriggerZone
{
public:
    TriggerZoneExitLevel() : TriggerZone(GO_TRIGGER_ZONE_EXIT_LEVEL) {}

    /// The trigger zone's initialisation and the target level's row.
    void InitPost() override;
    /// The unlock and the prompt (see the .cpp); no scripts, count or cool-down.
    void Update() override;
    bool IsPromptShown() const { return m_promptShown; }
    /// The level-list row the exit leads to, -1 for none.
    int GetTargetLevel() const { return m_targetLevel; }
    /// Shows the prompt again, in the current language, at the next update inside the zone.
    void ResetPrompt() { m_promptShown = false; }

protected:
    void DeclareProperties() override;

private:
    /// Calls "DisplayFastTravel" on the HUD with show first.
    void DisplayFastTravel(bool show);

    int m_targetLevel = -1;
    int m_levelId = -1;
    std::string m_levelName;
    int m_entryPoint = -1;
    int m_mapLocation = -1;
    int m_question = -1;
    std::string m_fastTravelId;
    bool m_destinationUnlocked = false;
    bool m_promptShown = false;
};
