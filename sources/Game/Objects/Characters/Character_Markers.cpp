// The player's object of interest and the interaction markers shown under what it aims at. The
// search runs every half second over the objects of the active rooms (and those in no room) that
// the player can use within reach, the characters first (a merchant or a quest giver in reach
// wins over the chest beside him), each group nearest first; the markers are made once and then
// only moved, shown and hidden.
#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Helpers/AnimatedFX.h"
#include "Game/Helpers/ObjectSearcher.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Items/ItemObject.h"
#include "Game/Objects/Characters/Character.h"
#include "Utils/Singleton.h"

#include <algorithm>
#include <vector>

namespace
{

/// The marker of interaction type 0; type i uses the row i after it.
constexpr const char* FIRST_MARKER_ROW = "target_circle_00_chest";
/// Interaction types that end a search at once: open and talk.
constexpr int STOPPING_TYPES[] = {0, 2};
/// The type of an item drop to pick up, checked against its receiver.
constexpr int PICK_UP = 1;

/// An object partner can use: whether it is a character (the search's preferred kind) and how
/// far it is.
struct Candidate
{
    bool preferred = false;
    float distance = 0.0f;
    GameObject* object = nullptr;
};

/// The objects partner can use within range of centre, the characters first, each group nearest
/// first; not owned.
std::vector<Candidate> CandidatesAround(Character& partner, const Point3D<float>& centre,
                                        float range)
{
    std::vector<Candidate> found;
    const ObjectManager* manager = Singleton<Application>::s_inst.m_objectManager;
    if (manager == nullptr)
    {
        return {};
    }
    ObjectSearcher::RoomObjectList rooms(manager->GetRoomObjectsList());
    for (rooms.Reset(); !rooms.AtEnd(); rooms.Next())
    {
        GameObject* candidate = rooms.Get();
        if (candidate == nullptr || candidate == &partner || candidate->IsMarkedForDeletion())
        {
            continue;
        }
        const float distance = (candidate->GetTargetPosition() - centre).length();
        if (distance <= range && candidate->IsInteractiveEx(&partner))
        {
            found.push_back(Candidate{candidate->IsCharacter(), distance, candidate});
        }
    }
    std::ranges::stable_sort(
        found, [](const Candidate& a, const Candidate& b)
        { return a.preferred != b.preferred ? a.preferred : a.distance < b.distance; });
    return found;
}

/// Whether choosing candidate ends the search.
bool EndsSearch(const Candidate& chosen, int type, const Character& chooser)
{
    if (chosen.preferred || std::ranges::find(STOPPING_TYPES, type) != std::end(STOPPING_TYPES))
    {
        return true;
    }
    if (type != PICK_UP)
    {
        return false;
    }
    const auto* item = dynamic_cast<const ItemObject*>(chosen.object);
    return item != nullptr && item->GetOwner() == &chooser;
}

}  // namespace

void Character::UpdateObjectOfInterest()
{
    m_ooiChanged = false;
    const GameObject* current = m_objectOfInterest;
    if (current != nullptr && (!current->IsInteractiveEx(this) || current->IsMarkedForDeletion()))
    {
        m_objectOfInterest = ObjectHandle();
        current = nullptr;
    }
    const auto elapsedMs = static_cast<std::int16_t>(Singleton<Application>::s_inst.GetDt());
    m_ooiTimer = static_cast<std::int16_t>(m_ooiTimer - elapsedMs);
    if (m_ooiTimer >= 1)
    {
        return;
    }
    const GameObject* previous = current;
    m_objectOfInterest = ObjectHandle();
    m_ooiType = -1;
    m_ooiPriority = false;
    m_ooiTimer = OOI_SCAN_PERIOD_MS;
    GameObject* chosen = nullptr;
    for (const Candidate& candidate : CandidatesAround(*this, GetTargetPosition(), OOI_RANGE))
    {
        const int type = candidate.object->GetInteractionType(this);
        // Once one is chosen, only a preferred one or an item to pick up may take its place.
        if (chosen != nullptr && !candidate.preferred && type != PICK_UP)
        {
            continue;
        }
        chosen = candidate.object;
        m_objectOfInterest = candidate.object->GetHandle();
        m_ooiType = static_cast<std::int8_t>(type);
        m_ooiPriority = candidate.preferred;
        if (EndsSearch(candidate, type, *this))
        {
            break;
        }
    }
    m_ooiChanged = chosen != nullptr && chosen != previous;
}

void Character::MakePlayerMarkers()
{
    // Made once: a character set up again keeps the markers it has.
    if (m_targetMarkers[0] != nullptr || !Singleton<VisualFXManager>::s_inst.IsBuilt())
    {
        return;
    }
    const int firstRow = Arrays::GetMemberIDByString<Arrays::AnimatedEffectTable>(FIRST_MARKER_ROW);
    for (int type = 0; firstRow >= 0 && type < INTERACTION_MARKERS; ++type)
    {
        m_targetMarkers[type] = TakeLoopingFX(firstRow + type, nullptr, false);
    }
    const auto* settings = Arrays::RowAt<Arrays::DesignSettingsTable>(0);
    if (settings != nullptr && IsLocalPlayer())
    {
        m_moveMarker = TakeLoopingFX(settings->TargetMove, nullptr, false);
    }
    // Without its player yet (the player manager ties them after this), the glow comes then.
    AddMultiplayerHighlight();
}

void Character::UpdateInteractionMarker()
{
    const auto hide = [this](AnimatedFX* marker)
    {
        if (marker != nullptr)
        {
            marker->SetVisible(false);
        }
    };
    if (m_isScripted || !IsLocalPlayer())
    {
        if (m_currentMarker >= 0)
        {
            hide(m_targetMarkers[m_currentMarker]);
        }
        hide(m_moveMarker);
        return;
    }
    GameObject* aimed = AI_GetLastTarget();
    if (aimed == nullptr || aimed == this)
    {
        aimed = m_objectOfInterest;
    }
    if (aimed == this)
    {
        aimed = nullptr;
    }
    UpdateMoveMarker(aimed != nullptr);
    const int type = aimed != nullptr ? aimed->GetInteractionType(this) : -1;
    if (type < 0 || type >= INTERACTION_MARKERS)
    {
        if (m_currentMarker >= 0)
        {
            hide(m_targetMarkers[m_currentMarker]);
        }
        m_currentMarker = -1;
        return;
    }
    if (type == PICK_UP)
    {
        if (auto* item = dynamic_cast<ItemObject*>(aimed))
        {
            item->OnCollisionBegins(this);
        }
    }
    AnimatedFX* marker = m_targetMarkers[type];
    if (marker != nullptr)
    {
        marker->SetOwner(aimed);
        marker->SyncIrrData(true);
    }
    if (type != m_currentMarker)
    {
        if (m_currentMarker >= 0)
        {
            hide(m_targetMarkers[m_currentMarker]);
        }
        if (marker != nullptr)
        {
            marker->SetVisible(true);
        }
        m_currentMarker = type;
    }
}

void Character::DropMarkers()
{
    for (AnimatedFX*& marker : m_targetMarkers)
    {
        DropFX(marker);
    }
    m_currentMarker = -1;
    DropFX(m_moveMarker);
    DropFX(m_spotFx);
    RemoveMultiplayerHighlight();
    DisableSelfFX();
    DisableStateFX();
}
