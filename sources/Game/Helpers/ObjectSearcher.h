#pragma once

#include "Core/ObjectManager/ObjectHandle.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Utils/Point3D.h"

#include <deque>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

class Character;
class GameObject;
class PlayerManager;

/// Searches for the objects around a reference object that a character may act on: candidates
/// from a list, kept when they pass the character and object filters and lie in a cone or a
/// rectangle, ordered by a sort mode; results can be kept under a name and searched again.
/// Main thread only.
namespace ObjectSearcher
{

/// Character filter bits; a candidate character passes when any set bit accepts it.
constexpr int CHARACTER_FILTER_ENEMY = 0x01;
constexpr int CHARACTER_FILTER_NEUTRAL = 0x02;
constexpr int CHARACTER_FILTER_FRIEND = 0x04;
constexpr int CHARACTER_FILTER_DEAD_FRIEND = 0x08;
constexpr int CHARACTER_FILTER_MERCHANT = 0x10;
constexpr int CHARACTER_FILTER_CLEANER = 0x20;
constexpr int CHARACTER_FILTER_QUEST_MARKER = 0x40;
constexpr int CHARACTER_FILTER_PLAYER = 0x80;
/// Accepts every character.
constexpr int CHARACTER_FILTER_ALL = 2147483647;
/// Object filter modes, for candidates that are not characters; other values accept none.
constexpr int OBJECT_FILTER_ATTACKABLE = 0;
constexpr int OBJECT_FILTER_INTERACTIVE = 1;
/// Accepts characters only; searches then walk the character list.
constexpr int OBJECT_FILTER_CHARACTERS = 2;
constexpr int OBJECT_FILTER_ALL = 3;
/// Sort modes; other values keep no order.
constexpr int SORT_CLOSEST = 1;
constexpr int SORT_FRONTAL = 2;
/// The interaction type of objects that can be attacked.
constexpr int INTERACTION_ATTACKABLE = 8;
/// The name a backup gets when the script gives none.
constexpr const char* DEFAULT_BACKUP = "default";

/// One result. The object is held by handle: once it has been removed the result resolves to
/// null.
struct TargetInfo
{
    ObjectHandle object;
    /// Centre distance minus the object's interaction radius and the reference's melee radius.
    float distance;
    /// Radians between the search direction and the object.
    float angle;
    /// The candidate came with a character.
    bool character;
    /// Sideways distance from the axis of a rectangle search; 0 for cone searches.
    float lateral;
};

/// A result order: true puts a after b.
using TargetSorter = bool (*)(const TargetInfo& a, const TargetInfo& b);
/// Characters first, then nearest first.
bool _sortClosest(const TargetInfo& a, const TargetInfo& b);
/// Characters first, then most frontal first.
bool _sortFrontal(const TargetInfo& a, const TargetInfo& b);
bool _sortNoSort(const TargetInfo& a, const TargetInfo& b);
/// The order of a sort mode.
TargetSorter SorterOf(int mode);

/// A list of candidates walked with a cursor.
class IObjectList
{
public:
    virtual ~IObjectList() = default;
    virtual void Reset() = 0;
    virtual bool AtEnd() const = 0;
    virtual void Next() = 0;
    virtual int Size() const = 0;
    /// The current object; not owned.
    virtual GameObject* Get() const = 0;
    /// The current object as a character (through its handle), or null.
    Character* GetChar() const;
};

/// The object lists of rooms walked as one sequence. Size is the number of lists.
class RoomObjectList : public IObjectList
{
public:
    using List = std::list<GameObject*>;
    /// The lists are not owned and must outlive the walk.
    explicit RoomObjectList(const std::list<List*>& lists) : m_lists(lists) {}
    void Reset() override;
    bool AtEnd() const override { return m_list == m_lists.end(); }
    void Next() override;
    int Size() const override { return static_cast<int>(m_lists.size()); }
    GameObject* Get() const override { return *m_item; }

private:
    /// Moves to the first object of the current list or of the next non-empty one.
    void SkipEmpty();

    const std::list<List*>& m_lists;
    std::list<List*>::const_iterator m_list;
    List::const_iterator m_item;
};

/// The characters of the object manager's list.
class CharacterList : public IObjectList
{
public:
    /// The list is not owned and must outlive the walk.
    explicit CharacterList(const std::list<Character*>& characters) : m_characters(characters) {}
    void Reset() override { m_item = m_characters.begin(); }
    bool AtEnd() const override { return m_item == m_characters.end(); }
    void Next() override { ++m_item; }
    int Size() const override { return static_cast<int>(m_characters.size()); }
    GameObject* Get() const override;

private:
    const std::list<Character*>& m_characters;
    std::list<Character*>::const_iterator m_item;
};

/// The characters of the players of the current game.
class PlayerList : public IObjectList
{
public:
    /// players is not owned and must outlive the walk.
    explicit PlayerList(PlayerManager& players) : m_players(players) {}
    void Reset() override { m_index = 0; }
    bool AtEnd() const override;
    void Next() override { ++m_index; }
    int Size() const override;
    /// The player's character, or null when the player has none.
    GameObject* Get() const override;

private:
    PlayerManager& m_players;
    int m_index = 0;
};

/// Saved results: every object held is locked, so that the deletion pass keeps it; held by
/// handle, so that an object removed all the same is answered as null.
class BackupObjectList : public IObjectList
{
public:
    BackupObjectList() = default;
    /// Releases every object.
    ~BackupObjectList() override;
    BackupObjectList(const BackupObjectList&) = delete;
    BackupObjectList& operator=(const BackupObjectList&) = delete;

    /// Locks and keeps object; not owned.
    void Add(GameObject* object);
    /// Releases and forgets every object.
    void _Clear();
    void Reset() override { m_cursor = 0; }
    bool AtEnd() const override { return m_cursor >= m_objects.size(); }
    void Next() override { ++m_cursor; }
    int Size() const override { return static_cast<int>(m_objects.size()); }
    /// The current object, or null when it has been removed.
    GameObject* Get() const override { return m_objects[m_cursor]; }

private:
    std::vector<ObjectHandle> m_objects;
    std::size_t m_cursor = 0;
};

/// The results of the searches of one reference object, ordered by its sort mode.
class TargetList
{
public:
    /// No results and no backups; reference as SetRefObject when not null.
    TargetList(GameObject* reference, int characterFilter, int objectFilter, int sortMode);
    TargetList(const TargetList&) = delete;
    TargetList& operator=(const TargetList&) = delete;

    /// Null does nothing; a character also becomes the reference character.
    void SetRefObject(GameObject* object);
    void SetCharacterFilter(int filter) { m_characterFilter = filter; }
    void SetObjectFilter(int filter) { m_objectFilter = filter; }
    int GetCharacterFilter() const { return m_characterFilter; }
    int GetObjectFilter() const { return m_objectFilter; }

    /// Cone search from origin along direction: candidates within maxRange (world units) and,
    /// when maxAngle (radians) is below π, within maxAngle of direction. Negative values fail
    /// their checks and find nothing.
    void Search(const Point3D<float>& origin, float maxRange, const Point3D<float>& direction,
                float maxAngle, IObjectList& list);
    /// Along the reference's facing, and from its target position.
    void Search(const Point3D<float>& origin, float maxRange, float maxAngle, IObjectList& list);
    void Search(float maxRange, float maxAngle, IObjectList& list);
    /// Rectangle search: ahead of origin along direction, within maxRange and at most maxWidth
    /// to either side of the axis.
    void SearchRect(const Point3D<float>& origin, float maxRange, const Point3D<float>& direction,
                    float maxWidth, IObjectList& list);
    void SearchRect(const Point3D<float>& origin, float maxRange, float maxWidth,
                    IObjectList& list);

    /// Empties the results and installs the order of mode.
    void Resort(int mode);
    /// Replaces the backup of name (not null, check "n") by the current results, locking them.
    void BackupResults(const char* name);
    /// Releases every backup; the names stay.
    void FlushBackupResults();
    /// The backup of name, created empty when none was taken (null name: check "n" and null);
    /// owned by this list.
    BackupObjectList* GetResultsBackup(const char* name);

    bool IsEmpty() const { return m_results.empty(); }
    int GetSize() const { return static_cast<int>(m_results.size()); }
    /// The first result, or null when empty; valid until the list changes. Its object resolves
    /// to null once removed.
    const TargetInfo* GetTop() const { return m_results.empty() ? nullptr : &m_results.front(); }
    void Pop();

private:
    void Clear() { m_results.clear(); }
    /// Steps a to d of a search: the candidate may be a target at all.
    bool IsCandidate(GameObject* object, const Character* character) const;
    bool _IsCharacterValid(const Character* character) const;
    bool IsObjectValid(GameObject* object) const;
    float MeleeRadius() const;
    /// Measures every candidate from origin (distance set) and keeps those measure accepts
    /// after filling in its angle and lateral distance.
    void Gather(const Point3D<float>& origin, IObjectList& list,
                const std::function<bool(TargetInfo&, const Point3D<float>&)>& measure);
    void Push(const TargetInfo& info);

    std::deque<TargetInfo> m_results;
    TargetSorter m_sorter;
    GameObject* m_reference = nullptr;
    Character* m_referenceCharacter = nullptr;
    int m_characterFilter;
    int m_objectFilter;
    std::map<std::string, BackupObjectList> m_backups;
};

}  // namespace ObjectSearcher
