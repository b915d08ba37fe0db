#include "Game/Helpers/ObjectSearcher.h"

#include "Core/ObjectManager/ObjectHandle.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Utils/Assert.h"

#include <algorithm>
#include <cmath>

namespace ObjectSearcher
{

namespace
{

constexpr float PI = 3.14159265f;

/// The angle between two vectors; 0 when either has no length.
float AngleBetween(const Point3D<float>& a, const Point3D<float>& b)
{
    const float lengths = a.length() * b.length();
    if (lengths <= 0.0f)
    {
        return 0.0f;
    }
    return std::acos(std::clamp(a.dot(b) / lengths, -1.0f, 1.0f));
}

}  // namespace

// ---- Orders ----

bool _sortClosest(const TargetInfo& a, const TargetInfo& b)
{
    if (a.character != b.character)
    {
        return b.character;
    }
    return a.distance > b.distance;
}

bool _sortFrontal(const TargetInfo& a, const TargetInfo& b)
{
    if (a.character != b.character)
    {
        return b.character;
    }
    return a.angle > b.angle;
}

bool _sortNoSort(const TargetInfo& a, const TargetInfo& b)
{
    (void)a;
    (void)b;
    return false;
}

TargetSorter SorterOf(int mode)
{
    switch (mode)
    {
        case SORT_CLOSEST:
            return _sortClosest;
        case SORT_FRONTAL:
            return _sortFrontal;
        default:
            return _sortNoSort;
    }
}

// ---- Candidate lists ----

Character* IObjectList::GetChar() const
{
    return ObjectHandle(Get());
}

GameObject* CharacterList::Get() const
{
    return *m_item;
}

bool PlayerList::AtEnd() const
{
    return m_index >= m_players.GetNumPlayers();
}

int PlayerList::Size() const
{
    return m_players.GetNumPlayers();
}

GameObject* PlayerList::Get() const
{
    const PlayerInfo* player = &m_players.GetPlayer(m_index, true);
    return player != nullptr ? player->m_character : nullptr;
}

void RoomObjectList::Reset()
{
    m_list = m_lists.begin();
    if (m_list != m_lists.end())
    {
        m_item = (*m_list)->begin();
    }
    SkipEmpty();
}

void RoomObjectList::Next()
{
    ++m_item;
    SkipEmpty();
}

void RoomObjectList::SkipEmpty()
{
    while (m_list != m_lists.end() && m_item == (*m_list)->end())
    {
        ++m_list;
        if (m_list != m_lists.end())
        {
            m_item = (*m_list)->begin();
        }
    }
}

BackupObjectList::~BackupObjectList()
{
    _Clear();
}

void BackupObjectList::Add(GameObject* object)
{
    if (object != nullptr)
    {
        object->Lock();
        m_objects.emplace_back(object);
    }
}

void BackupObjectList::_Clear()
{
    for (const ObjectHandle& handle : m_objects)
    {
        if (ObjectBase* object = handle.GetObject())
        {
            object->Unlock();
        }
    }
    m_objects.clear();
    m_cursor = 0;
}

// ---- Target list ----

TargetList::TargetList(GameObject* reference, int characterFilter, int objectFilter, int sortMode)
    : m_sorter(SorterOf(sortMode)), m_characterFilter(characterFilter), m_objectFilter(objectFilter)
{
    SetRefObject(reference);
}

void TargetList::SetRefObject(GameObject* object)
{
    if (object == nullptr)
    {
        return;
    }
    m_reference = object;
    if (object->IsCharacter())
    {
        m_referenceCharacter = static_cast<Character*>(object);
    }
}

void TargetList::Search(const Point3D<float>& origin, float maxRange,
                        const Point3D<float>& direction, float maxAngle, IObjectList& list)
{
    Clear();
    if (maxRange < 0.0f || maxAngle < 0.0f)
    {
        ASSERT(maxRange >= 0.0f);
        ASSERT(maxAngle >= 0.0f);
        return;
    }
    Gather(origin, list,
           [&](TargetInfo& info, const Point3D<float>& toObject)
           {
               info.angle = AngleBetween(direction, toObject);
               return info.distance <= maxRange && (maxAngle >= PI || info.angle <= maxAngle);
           });
}

void TargetList::Search(const Point3D<float>& origin, float maxRange, float maxAngle,
                        IObjectList& list)
{
    Point3D<float> direction;
    if (m_reference != nullptr)
    {
        m_reference->GetLookAtVec(direction);
    }
    Search(origin, maxRange, direction, maxAngle, list);
}

void TargetList::Search(float maxRange, float maxAngle, IObjectList& list)
{
    const Point3D<float> origin =
        m_reference != nullptr ? m_reference->GetTargetPosition() : Point3D<float>();
    Search(origin, maxRange, maxAngle, list);
}

void TargetList::SearchRect(const Point3D<float>& origin, float maxRange,
                            const Point3D<float>& direction, float maxWidth, IObjectList& list)
{
    Clear();
    if (maxRange < 0.0f || maxWidth < 0.0f)
    {
        ASSERT(maxRange >= 0.0f);
        ASSERT(maxWidth >= 0.0f);
        return;
    }
    // The sideways axis: direction × (0, 0, 1), normalised.
    Point3D<float> side(direction.y, -direction.x, 0.0f);
    const float sideLength = side.length();
    if (sideLength > 0.0f)
    {
        side = side * (1.0f / sideLength);
    }
    Gather(origin, list,
           [&](TargetInfo& info, const Point3D<float>& toObject)
           {
               info.angle = AngleBetween(direction, toObject);
               info.lateral = std::fabs(toObject.dot(side));
               return toObject.dot(direction) >= 0.0f && info.distance <= maxRange &&
                      info.lateral <= maxWidth;
           });
}

void TargetList::SearchRect(const Point3D<float>& origin, float maxRange, float maxWidth,
                            IObjectList& list)
{
    Point3D<float> direction;
    if (m_reference != nullptr)
    {
        m_reference->GetLookAtVec(direction);
    }
    SearchRect(origin, maxRange, direction, maxWidth, list);
}

void TargetList::Resort(int mode)
{
    Clear();
    m_sorter = SorterOf(mode);
}

void TargetList::BackupResults(const char* name)
{
    if (name == nullptr)
    {
        ReportAssertFailure("n", __FILE__, __LINE__);
        return;
    }
    BackupObjectList& backup = m_backups[name];
    backup._Clear();
    for (const TargetInfo& info : m_results)
    {
        backup.Add(static_cast<GameObject*>(info.object));
    }
}

void TargetList::FlushBackupResults()
{
    for (auto& [name, backup] : m_backups)
    {
        backup._Clear();
    }
}

BackupObjectList* TargetList::GetResultsBackup(const char* name)
{
    if (name == nullptr)
    {
        ReportAssertFailure("n", __FILE__, __LINE__);
        return nullptr;
    }
    return &m_backups[name];
}

void TargetList::Pop()
{
    if (!m_results.empty())
    {
        std::pop_heap(m_results.begin(), m_results.end(), m_sorter);
        m_results.pop_back();
    }
}

// ---- Filters ----

bool TargetList::IsCandidate(GameObject* object, const Character* character) const
{
    if (object == nullptr || object == m_reference || !object->IsEnabled())
    {
        return false;
    }
    if (object->IsZonable() && object->IsZoningEnabled() && !object->IsInVisibleZone())
    {
        return false;
    }
    if (!object->IsInteractive(m_reference))
    {
        return false;
    }
    return character != nullptr ? _IsCharacterValid(character) : IsObjectValid(object);
}

bool TargetList::_IsCharacterValid(const Character* character) const
{
    const Character* reference = m_referenceCharacter;
    if (reference == nullptr)
    {
        return true;
    }
    if (character->PROPS_GetInt(PROP_TARGET_RANK) > reference->PROPS_GetInt(PROP_TARGET_RANK_LIMIT))
    {
        return false;
    }
    if (m_characterFilter == CHARACTER_FILTER_ALL)
    {
        return true;
    }
    const CharAI& ai = reference->GetAI();
    const bool alive = !character->IsDead();
    const int filter = m_characterFilter;
    if ((filter & CHARACTER_FILTER_ENEMY) != 0 && alive && ai.AI_IsEnemy(character) &&
        !(character->IsPlayer() && reference->IsPlayer()))
    {
        return true;
    }
    if ((filter & CHARACTER_FILTER_NEUTRAL) != 0 && alive && ai.AI_IsNeutral(character))
    {
        return true;
    }
    const bool isFriend = ai.AI_IsFriend(character);
    if ((filter & CHARACTER_FILTER_FRIEND) != 0 && isFriend)
    {
        return true;
    }
    if ((filter & CHARACTER_FILTER_DEAD_FRIEND) != 0 && isFriend && !alive &&
        reference->GetStateMachine().SM_GetState() != CharStateMachine::STATE_REVIVING &&
        character->GetStateMachine().SM_GetState() != CharStateMachine::STATE_REVIVED)
    {
        return true;
    }
    return ((filter & CHARACTER_FILTER_MERCHANT) != 0 && character->IsMerchant()) ||
           ((filter & CHARACTER_FILTER_CLEANER) != 0 && character->IsCleaner()) ||
           ((filter & CHARACTER_FILTER_QUEST_MARKER) != 0 && character->HasTalkQuestMarker()) ||
           ((filter & CHARACTER_FILTER_PLAYER) != 0 && character->IsPlayer());
}

bool TargetList::IsObjectValid(GameObject* object) const
{
    switch (m_objectFilter)
    {
        case OBJECT_FILTER_ATTACKABLE:
            return object->GetInteractionType(m_reference) == INTERACTION_ATTACKABLE;
        case OBJECT_FILTER_INTERACTIVE:
            return object->GetInteractionType(m_reference) != -1;
        case OBJECT_FILTER_ALL:
            return true;
        default:
            return false;
    }
}

float TargetList::MeleeRadius() const
{
    return m_referenceCharacter != nullptr ? m_referenceCharacter->GetAI().AI_GetMeleeRadius()
                                           : 0.0f;
}

void TargetList::Gather(const Point3D<float>& origin, IObjectList& list,
                        const std::function<bool(TargetInfo&, const Point3D<float>&)>& measure)
{
    const float melee = MeleeRadius();
    for (list.Reset(); !list.AtEnd(); list.Next())
    {
        GameObject* object = list.Get();
        const Character* character = object != nullptr ? list.GetChar() : nullptr;
        if (!IsCandidate(object, character))
        {
            continue;
        }
        const Point3D<float> toObject = object->GetTargetPosition() - origin;
        TargetInfo info{ObjectHandle(object),
                        toObject.length() - object->GetInteractionRadius() - melee, 0.0f,
                        character != nullptr, 0.0f};
        if (measure(info, toObject))
        {
            Push(info);
        }
    }
}

void TargetList::Push(const TargetInfo& info)
{
    m_results.push_back(info);
    std::push_heap(m_results.begin(), m_results.end(), m_sorter);
}

}  // namespace ObjectSearcher
