#pragma once

#include "Game/Objects/Characters/Timers/CharTimers.h"
#include "Utils/sfc/script/lua/UserData.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AnimatedFX;
class Character;
class IStreamBase;
namespace Structs
{
class Item;
}

/// The number of character properties, ids 0 to 223.
constexpr std::int32_t PROPERTY_COUNT = 224;
/// One layer of a character's properties: 224 values in 24.8 fixed point (256 is 1.0).
using PropertySheet = std::array<std::int32_t, PROPERTY_COUNT>;

/// A character's property sheet: every number that describes it, computed from four layers
/// (base row after its class, changes during play, gear, buffs) by each property's
/// recalculation type (row 1 of Arrays::CharacterTable; row 0 holds the defaults). It also
/// carries the buffs, debuffs and damage over time. Main thread only.
class CharProperties
{
public:
    /// One stack element of a buff: a full sheet of its contributions. Scripts hold it by its
    /// checked id, which reads as none once the instance is gone.
    struct BuffEntry;
    struct BuffInstance : sfc::script::lua::UserData
    {
        PropertySheet values{};
        std::uint32_t level = 0;
        /// The one-shot timer that ends the instance; INVALID_TIMER when none runs.
        std::uint32_t timerID = CharTimers::INVALID_TIMER;
        BuffEntry* entry = nullptr;
    };
    /// The instances of one buff id (a row of Arrays::ClassTable), oldest first.
    struct BuffEntry
    {
        std::int32_t id = -1;
        /// The looping effect on the owner, or null; the effects manager owns it.
        AnimatedFX* effect = nullptr;
        std::string name;
        std::deque<std::unique_ptr<BuffInstance>> instances;
    };

    /// Recalculation type bits.
    static constexpr std::int32_t TYPE_BUFFS_WIN = 1;
    static constexpr std::int32_t TYPE_FIRST_WINS = 2;
    static constexpr std::int32_t TYPE_SUM = 4;
    static constexpr std::int32_t TYPE_CURRENT = 8;
    static constexpr std::int32_t TYPE_BASE = 16;
    static constexpr std::int32_t TYPE_ADDED = 32;
    /// Class groups nested deeper than this are taken for a cycle and stop the class.
    static constexpr int MAX_CLASS_DEPTH = 16;
    /// The file of the property names, as the game names it.
    static constexpr const char* PROPERTY_NAMES_FILE =
        "PyData/character_properties_pystructnames.bin";

    CharProperties();
    virtual ~CharProperties();
    CharProperties(const CharProperties&) = delete;
    CharProperties& operator=(const CharProperties&) = delete;

    /// Sets the character the sheet belongs to (not owned); once, during its construction.
    void SetCharacter(Character* owner);

    // ---- Raw access ----

    /// The value of id in sheet; -1 (after a check) for an id outside 0 to 223.
    static std::int32_t _GetProperty(const PropertySheet& sheet, std::int32_t id);
    /// Writes value; an id outside 0 to 223 writes nothing (after a check).
    static void _SetProperty(PropertySheet& sheet, std::int32_t id, std::int32_t value);
    /// The recalculation type of id, -1 reported as 16.
    static std::int32_t _GetType(std::int32_t id);
    /// A value equal to the default becomes value; any other has value added.
    static void _AddProperty(PropertySheet& sheet, std::int32_t id, std::int32_t value);
    /// Row 0 of the character table (zeros without design data).
    static PropertySheet GetDefaults();

    // ---- Reading and changing ----

    /// The final value of id (or the scratch sheet's) shifted right by 8.
    std::int32_t PROPS_GetInt(std::int32_t id, bool fromScratch = false) const;
    /// The final raw 24.8 value; -1 for an id out of range.
    std::int32_t PROPS_Get(std::int32_t id) const { return _GetProperty(m_final, id); }
    void PROPS_AddInt(std::int32_t id, std::int32_t value);
    void PROPS_SetInt(std::int32_t id, std::int32_t value);
    /// By type: -1 nothing; bit 32 the added sheet, then recomputes; else bit 8 the final value.
    void PROPS_Add(std::int32_t id, std::int32_t value);
    void PROPS_Set(std::int32_t id, std::int32_t value);
    /// Type bit 4 writes sheet and recomputes; else bit 8 writes the final value. sheet not null.
    void PROPS_SetToSheet(std::int32_t id, std::int32_t value, PropertySheet* sheet);

    // ---- Recalculation ----

    /// Recomputes the final value of id from the layers and answers it.
    std::int32_t RecalcProperty(std::int32_t id);
    /// Re-runs the class on the base sheet when asked, then recomputes every id in order.
    void RecalcProperties(bool reloadClass);
    /// Copies row of the character table into the base sheet; rows out of range are ignored.
    void LoadBaseProperties(std::int32_t row);
    /// Base sheet from the defaults and row, then the class and every id.
    void UpdateBaseProperties(std::int32_t row);
    /// Makes row the owner's character row, then as UpdateBaseProperties.
    void LoadPropertiesForClassSelect(std::int32_t row);
    /// Runs class row classRow on the scratch sheet, or on the final sheet.
    void PROPS_ApplyClass(std::int32_t classRow, bool toScratch);
    /// Runs class row classRow on sheet (not null), reading sources from the final sheet.
    void PROPS_ApplyClassToSheet(std::int32_t classRow, PropertySheet* sheet);
    /// Sets sheet, or the scratch sheet when null, to the defaults.
    static void PROPS_ResetSheet(PropertySheet* sheet);
    /// Writes value into the class sheet's source ahead of its class, bypassing the write rules;
    /// the next RecalcProperties(true) takes it. Ids outside 0 to 223 write nothing.
    void PROPS_SetClassValue(std::int32_t id, std::int32_t value);

    // ---- Gear ----

    void ResetGearsProperties();
    /// Adds what every equipped item gives (its stats, then each power) to the gear sheet.
    void LoadGearsProperties();
    /// What an item's type gives from its first two values (damage, armour, block, element);
    /// leftHand for an item in the off-hand slot.
    static void _LoadGearStats(PropertySheet& sheet, const Structs::Item& item, bool leftHand);
    /// What one power entry {type, value} of an equipped item adds; unknown types add nothing.
    static void _LoadGearPower(PropertySheet& sheet, std::int32_t type, std::int32_t value,
                               bool leftHand);
    /// Gear sheet anew, then the class and every id.
    void UpdateGearsProperties();

    // ---- Derived values ----

    /// max(0, 1 + final[46, 47 or 48] percent).
    float PROPS_GetWalkSpeed() const { return SpeedOf(46); }
    float PROPS_GetRotationSpeed() const { return SpeedOf(47); }
    float PROPS_GetAttackSpeed() const { return SpeedOf(48); }
    /// 1 + final[49] percent, clamped to 0 to 1.
    float PROPS_GetOpacity() const;
    /// xp with the experience bonus of property 200.
    std::int32_t PROPS_GetModifiedXP(std::int32_t xp) const;

    /// The damage, attack-rating and critical-rating bonuses (final sheet, 24.8) of the weapon
    /// type in the main or the off hand; 0 without a weapon of a known type.
    std::int32_t PROPS_GetBonusDamage(bool offHand) const;
    std::int32_t PROPS_GetBonusAttackRating(bool offHand) const;
    std::int32_t PROPS_GetBonusCritRating(bool offHand) const;

    // ---- Buffs ----

    /// Adds an instance of buff buffId, or reuses one of a full entry (a lower-level or the
    /// longest-running equal-level one); durationMs 0 never expires; maxStack <= 0 means 128.
    /// Answers the instance (owned by the sheet) with its values at the defaults, or null when
    /// refused. The caller writes the contributions and recomputes.
    BuffInstance* PROPS_AddBuff(std::int32_t buffId, std::uint32_t durationMs,
                                std::int32_t maxStack, std::uint32_t level, std::int32_t effectId,
                                const char* name);
    /// Deletes instance, or the whole entry when it holds one instance; then the class and every
    /// id. With several instances and no instance given, nothing happens.
    void PROPS_DelBuff(std::int32_t buffId, BuffInstance* instance);
    /// The receiver of timer event 54: deletes the instance the timer ended.
    void BuffExpired(const CharTimers::Timer* timer);
    /// Deletes every buff without events, then the class and every id.
    void PROPS_RemoveAllBuffs();
    /// Damage over time of element (-1 none, 0 to 4) for durationMs (> 0): one instance at most,
    /// replaced by a damage at least as high.
    void PROPS_AddDot(std::uint32_t durationMs, std::int32_t damage, std::int32_t element);
    /// Does nothing: damage over time ends with its buff.
    void PROPS_RemoveDot() {}
    /// Slows the owner for durationMs; nothing for a boss or a duration of 0.
    void PROPS_DebuffSlow(std::uint32_t durationMs);
    /// The tick of timer event 52: one damage-over-time attack per element whose tick value is
    /// above 0, unless the owner is dead.
    void HandleDots();
    const std::map<std::int32_t, BuffEntry>& GetBuffs() const { return m_buffs; }
    /// The buffs that deal damage over time (an instance with a tick value above 0).
    std::int32_t PROPS_GetDotCount() const;

    // ---- Names ----

    /// Reads the property names from file (a u32 count, then per name a u32 length and bytes).
    /// False, with one log line naming the file and field and no names kept, when it is missing
    /// or damaged.
    [[nodiscard]] static bool LoadPropNames(const char* file);
    /// The same from an opened stream (not null) of the file named file.
    [[nodiscard]] static bool LoadPropNames(IStreamBase* stream, const char* file);
    static void UnLoadPropNames();
    /// The id of name (case-insensitive), loading PROPERTY_NAMES_FILE on first use; -1 for no
    /// name or an unknown one.
    static std::int32_t GetPropIDFromName(const char* name);
    /// The record's member name of id; "" out of range.
    static const char* DBG_PROPS_GetName(std::int32_t id);
    static void DBG_PROPS_DumpToFile() {}

    // ---- Layers ----

    const PropertySheet& GetFinalSheet() const { return m_final; }
    const PropertySheet& GetBaseSheet() const { return m_base; }
    const PropertySheet& GetAddedSheet() const { return m_added; }
    /// The changes during play, as the player save keeps them.
    PropertySheet& GetAddedSheet() { return m_added; }
    /// Replaces the changes during play and the final values, as a level save restores them.
    void RestoreSheets(const PropertySheet& added, const PropertySheet& final)
    {
        m_added = added;
        m_final = final;
    }
    /// The gear layer, which the equipment code fills.
    PropertySheet& GetGearSheet() { return m_gear; }
    /// The scratch sheet of class selection and previews.
    static PropertySheet s_temp;

private:
    /// The raw type of id from row 1, -1 without one.
    static std::int32_t RawType(std::int32_t id);
    /// The value of id in row of the character table, or missing without that row.
    static std::int32_t RowValue(std::int32_t row, std::int32_t id, std::int32_t missing);
    float SpeedOf(std::int32_t id) const;
    /// Runs class row classRow on sheet; false when a group cycle stopped it.
    bool _LoadClass(PropertySheet& sheet, std::int32_t classRow, bool fromFinal, int depth);
    /// The value of a class source property p for sheet.
    std::int32_t ClassSource(const PropertySheet& sheet, std::int32_t p, bool fromFinal);
    /// Runs the class of the loaded row on a fresh copy of the row (so re-running never adds
    /// twice).
    void ApplyBaseClass();
    /// The newest non-default instance value of id in entry, or false.
    static bool NewestBuffValue(const BuffEntry& entry, std::int32_t id, std::int32_t def,
                                std::int32_t& value);
    void FreeInstance(BuffInstance& instance);
    void DropEffect(BuffEntry& entry);

    Character* m_owner = nullptr;
    /// The character-table row as loaded, before its class.
    PropertySheet m_row{};
    PropertySheet m_base{};
    PropertySheet m_added{};
    PropertySheet m_gear{};
    PropertySheet m_final{};
    std::map<std::int32_t, BuffEntry> m_buffs;
    /// The property names in id order, and whether loading them was tried.
    static std::vector<std::string> s_propNames;
    static bool s_propNamesTried;
};
