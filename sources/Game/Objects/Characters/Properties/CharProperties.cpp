#include "Game/Objects/Characters/Properties/CharProperties.h"

#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Utils/Assert.h"

#include "ferrix/os/Printer.h"

#include <algorithm>
#include <cstring>

// The sheet in layers: the base sheet is the character's row after its class, the added sheet
// the changes made during play, the gear sheet the equipped items, and each buff instance one
// more sheet. Every value compares against the default row: a layer value equal to the default
// counts as "nothing". The class always runs on a fresh copy of the loaded row, so that
// recomputing after a buff or an equipment change never applies a class's additions twice.

namespace
{

constexpr std::int32_t DEFAULTS_ROW = 0;
constexpr std::int32_t TYPES_ROW = 1;
/// Class function kinds.
constexpr std::int32_t CLASS_GROUP = 0;
constexpr std::int32_t CLASS_LINEAR = 1;
constexpr std::int32_t CLASS_CLAMP = 2;
constexpr std::int32_t CLASS_ADD_PROPERTY = 4;
constexpr std::int32_t CLASS_SCALE = 5;
constexpr std::int32_t CLASS_SCALE_FOR_BUFF = 6;
constexpr std::int32_t CLASS_ADD_VALUE = 7;
constexpr std::int32_t CLASS_STOP = 8;
constexpr std::int32_t CLASS_SET = 9;
/// A linear function's base that stands for the target's own value.
constexpr std::int32_t LINEAR_KEEP_TARGET = -666;

bool IsId(std::int32_t id)
{
    return id >= 0 && id < PROPERTY_COUNT;
}

/// Copies a character-table row into sheet; false for a row out of range.
bool CopyRow(std::int32_t row, PropertySheet& sheet)
{
    const Structs::CharacterProperties* record = Arrays::RowAt<Arrays::CharacterTable>(row);
    if (record == nullptr)
    {
        return false;
    }
    const auto* first = reinterpret_cast<const char*>(&record->AIFaction);
    for (std::int32_t id = 0; id < PROPERTY_COUNT; ++id)
    {
        std::memcpy(&sheet[static_cast<std::size_t>(id)],
                    first + Structs::CharacterProperties::m_dataOffsets[id], sizeof(std::int32_t));
    }
    return true;
}

/// 32-bit wrapping arithmetic of the design formulas, without signed overflow.
std::int32_t Wrap(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

}  // namespace

PropertySheet CharProperties::s_temp{};

CharProperties::CharProperties()
{
    const PropertySheet defaults = GetDefaults();
    m_row = m_base = m_added = m_gear = m_final = defaults;
    s_temp = defaults;
}

CharProperties::~CharProperties()
{
    for (auto& [id, entry] : m_buffs)
    {
        DropEffect(entry);
    }
}

void CharProperties::SetCharacter(Character* owner)
{
    ASSERT(owner != nullptr && "c");
    m_owner = owner;
}

// ---- Raw access ----

std::int32_t CharProperties::_GetProperty(const PropertySheet& sheet, std::int32_t id)
{
    if (!IsId(id))
    {
        ASSERT(id >= 0 && "idx >= 0");
        ASSERT(id < PROPERTY_COUNT && "idx < size");
        return -1;
    }
    return sheet[static_cast<std::size_t>(id)];
}

void CharProperties::_SetProperty(PropertySheet& sheet, std::int32_t id, std::int32_t value)
{
    if (!IsId(id))
    {
        ASSERT(id >= 0 && "idx >= 0");
        ASSERT(id < PROPERTY_COUNT && "idx < size");
        return;
    }
    sheet[static_cast<std::size_t>(id)] = value;
}

PropertySheet CharProperties::GetDefaults()
{
    PropertySheet defaults{};
    (void)CopyRow(DEFAULTS_ROW, defaults);
    return defaults;
}

std::int32_t CharProperties::RowValue(std::int32_t row, std::int32_t id, std::int32_t missing)
{
    const Structs::CharacterProperties* record = Arrays::RowAt<Arrays::CharacterTable>(row);
    if (record == nullptr || !IsId(id))
    {
        return missing;
    }
    std::int32_t value = missing;
    std::memcpy(&value,
                reinterpret_cast<const char*>(&record->AIFaction) +
                    Structs::CharacterProperties::m_dataOffsets[id],
                sizeof(value));
    return value;
}

std::int32_t CharProperties::RawType(std::int32_t id)
{
    return RowValue(TYPES_ROW, id, -1);
}

std::int32_t CharProperties::_GetType(std::int32_t id)
{
    const std::int32_t type = RawType(id);
    return type == -1 ? TYPE_BASE : type;
}

void CharProperties::_AddProperty(PropertySheet& sheet, std::int32_t id, std::int32_t value)
{
    if (!IsId(id))
    {
        return;
    }
    std::int32_t& slot = sheet[static_cast<std::size_t>(id)];
    slot = slot == RowValue(DEFAULTS_ROW, id, 0) ? value
                                                 : Wrap(static_cast<std::int64_t>(slot) + value);
}

// ---- Reading and changing ----

std::int32_t CharProperties::PROPS_GetInt(std::int32_t id, bool fromScratch) const
{
    return _GetProperty(fromScratch ? s_temp : m_final, id) >> 8;
}

void CharProperties::PROPS_AddInt(std::int32_t id, std::int32_t value)
{
    PROPS_Add(id, Wrap(static_cast<std::int64_t>(value) * 256));
}

void CharProperties::PROPS_SetInt(std::int32_t id, std::int32_t value)
{
    PROPS_Set(id, Wrap(static_cast<std::int64_t>(value) * 256));
}

void CharProperties::PROPS_Add(std::int32_t id, std::int32_t value)
{
    const std::int32_t type = RawType(id);
    if (type == -1 || !IsId(id))
    {
        return;
    }
    if ((type & TYPE_ADDED) != 0)
    {
        _AddProperty(m_added, id, value);
        (void)RecalcProperty(id);
    }
    else if ((type & TYPE_CURRENT) != 0)
    {
        std::int32_t& slot = m_final[static_cast<std::size_t>(id)];
        slot = Wrap(static_cast<std::int64_t>(slot) + value);
    }
}

void CharProperties::PROPS_Set(std::int32_t id, std::int32_t value)
{
    const std::int32_t type = RawType(id);
    if (type == -1 || !IsId(id))
    {
        return;
    }
    if ((type & TYPE_ADDED) != 0)
    {
        m_added[static_cast<std::size_t>(id)] = value;
        (void)RecalcProperty(id);
    }
    else if ((type & TYPE_CURRENT) != 0)
    {
        m_final[static_cast<std::size_t>(id)] = value;
    }
}

void CharProperties::PROPS_SetToSheet(std::int32_t id, std::int32_t value, PropertySheet* sheet)
{
    ASSERT(sheet != nullptr && "sheet");
    if (sheet == nullptr || !IsId(id))
    {
        return;
    }
    const std::int32_t type = RawType(id);
    if (type != -1 && (type & TYPE_SUM) != 0)
    {
        (*sheet)[static_cast<std::size_t>(id)] = value;
        (void)RecalcProperty(id);
    }
    else if (type != -1 && (type & TYPE_CURRENT) != 0)
    {
        m_final[static_cast<std::size_t>(id)] = value;
    }
}

// ---- Recalculation ----

bool CharProperties::NewestBuffValue(const BuffEntry& entry, std::int32_t id, std::int32_t def,
                                     std::int32_t& value)
{
    const auto index = static_cast<std::size_t>(id);
    for (auto it = entry.instances.rbegin(); it != entry.instances.rend(); ++it)
    {
        if ((*it)->values[index] != def)
        {
            value = (*it)->values[index];
            return true;
        }
    }
    return false;
}

std::int32_t CharProperties::RecalcProperty(std::int32_t id)
{
    if (!IsId(id))
    {
        ASSERT(IsId(id) && "idx < size");
        return -1;
    }
    const auto index = static_cast<std::size_t>(id);
    const std::int32_t def = RowValue(DEFAULTS_ROW, id, 0);
    const std::int32_t type = RawType(id);
    const std::int32_t layers[] = {m_base[index], m_added[index], m_gear[index]};
    std::int32_t& final = m_final[index];
    if (type == -1)
    {
        final = m_base[index];
    }
    else if ((type & TYPE_SUM) != 0)
    {
        PropertySheet& sum = m_final;
        sum[index] = def;
        for (const std::int32_t value : layers)
        {
            if (value != def)
            {
                _AddProperty(sum, id, value);
            }
        }
        for (const auto& [buffId, entry] : m_buffs)
        {
            for (const auto& instance : entry.instances)
            {
                if (instance->values[index] != def)
                {
                    _AddProperty(sum, id, instance->values[index]);
                }
            }
        }
    }
    else if ((type & TYPE_FIRST_WINS) != 0)
    {
        const auto layer = std::find_if(std::begin(layers), std::end(layers),
                                        [def](std::int32_t value) { return value != def; });
        final = def;
        if (layer != std::end(layers))
        {
            final = *layer;
        }
        else
        {
            for (const auto& [buffId, entry] : m_buffs)
            {
                if (NewestBuffValue(entry, id, def, final))
                {
                    break;
                }
            }
        }
    }
    else if ((type & TYPE_BUFFS_WIN) != 0)
    {
        bool found = false;
        for (auto it = m_buffs.rbegin(); it != m_buffs.rend() && !found; ++it)
        {
            found = NewestBuffValue(it->second, id, def, final);
        }
        if (!found)
        {
            const auto layer = std::find_if(std::rbegin(layers), std::rend(layers),
                                            [def](std::int32_t value) { return value != def; });
            final = layer != std::rend(layers) ? *layer : def;
        }
    }
    else if ((type & TYPE_ADDED) != 0)
    {
        final = m_base[index];
        _AddProperty(m_final, id, m_added[index]);
    }
    else if ((type & TYPE_BASE) != 0)
    {
        final = m_base[index];
    }
    return m_final[index];
}

void CharProperties::RecalcProperties(bool reloadClass)
{
    if (reloadClass)
    {
        ApplyBaseClass();
    }
    for (std::int32_t id = 0; id < PROPERTY_COUNT; ++id)
    {
        (void)RecalcProperty(id);
    }
}

void CharProperties::ApplyBaseClass()
{
    m_base = m_row;
    (void)_LoadClass(m_base, m_row[PROP_CLASS_ID], false, 0);
}

void CharProperties::LoadBaseProperties(std::int32_t row)
{
    if (CopyRow(row, m_row))
    {
        m_base = m_row;
    }
}

void CharProperties::UpdateBaseProperties(std::int32_t row)
{
    m_row = GetDefaults();
    LoadBaseProperties(row);
    RecalcProperties(true);
}

void CharProperties::LoadPropertiesForClassSelect(std::int32_t row)
{
    if (m_owner != nullptr)
    {
        m_owner->m_charPropsId = static_cast<std::int16_t>(row);
    }
    UpdateBaseProperties(row);
}

void CharProperties::PROPS_ApplyClass(std::int32_t classRow, bool toScratch)
{
    (void)_LoadClass(toScratch ? s_temp : m_final, classRow, !toScratch, 0);
}

void CharProperties::PROPS_ApplyClassToSheet(std::int32_t classRow, PropertySheet* sheet)
{
    ASSERT(sheet != nullptr && "sheet");
    if (sheet != nullptr)
    {
        (void)_LoadClass(*sheet, classRow, true, 0);
    }
}

void CharProperties::PROPS_ResetSheet(PropertySheet* sheet)
{
    (sheet != nullptr ? *sheet : s_temp) = GetDefaults();
}

std::int32_t CharProperties::ClassSource(const PropertySheet& sheet, std::int32_t p, bool fromFinal)
{
    if (!IsId(p))
    {
        return 0;
    }
    if (fromFinal)
    {
        return m_final[static_cast<std::size_t>(p)];
    }
    if (&sheet == &s_temp)
    {
        return sheet[static_cast<std::size_t>(p)];
    }
    return RecalcProperty(p);
}

bool CharProperties::_LoadClass(PropertySheet& sheet, std::int32_t classRow, bool fromFinal,
                                int depth)
{
    const Structs::ClassFuncList* list = Arrays::RowAt<Arrays::ClassTable>(classRow);
    if (list == nullptr)
    {
        return true;
    }
    if (depth > MAX_CLASS_DEPTH)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "ClassTable row %d: class groups nest deeper than %d; the class "
                                  "is stopped (cyclic rows?)",
                                  classRow, MAX_CLASS_DEPTH);
        return false;
    }
    for (std::uint32_t i = 0; i < list->list_entriesSize; ++i)
    {
        const Structs::ClassFunc& func = list->list_entries[i];
        if (func.Formula == CLASS_STOP)
        {
            return true;
        }
        if (func.Formula == CLASS_GROUP)
        {
            for (const std::int32_t group : {func.Param1, func.Param2, func.Param3})
            {
                if (group != -1 && !_LoadClass(sheet, group, fromFinal, depth + 1))
                {
                    return false;
                }
            }
            continue;
        }
        if (!IsId(func.DestProp))
        {
            continue;
        }
        std::int32_t& target = sheet[static_cast<std::size_t>(func.DestProp)];
        const auto property = [&sheet](std::int32_t p) -> std::int64_t
        { return IsId(p) ? sheet[static_cast<std::size_t>(p)] : 0; };
        switch (func.Formula)
        {
            case CLASS_LINEAR:
            {
                const std::int64_t base = func.Param1 == LINEAR_KEEP_TARGET ? target : func.Param1;
                const std::int64_t source = ClassSource(sheet, func.Param2, fromFinal) >> 8;
                target = Wrap(base + static_cast<std::int64_t>(func.Param3) * source);
                break;
            }
            case CLASS_CLAMP:
                target = std::min(std::max(target, func.Param1), func.Param2);
                break;
            case CLASS_ADD_PROPERTY:
                target = Wrap(target + property(func.Param1));
                break;
            case CLASS_SCALE:
                target = Wrap((target * property(func.Param1)) >> 8);
                break;
            case CLASS_SCALE_FOR_BUFF:
            {
                const std::int64_t scaled =
                    fromFinal ? m_final[static_cast<std::size_t>(func.DestProp)] : target;
                target = Wrap((property(func.Param1) * scaled) >> 8);
                break;
            }
            case CLASS_ADD_VALUE:
                target = Wrap(static_cast<std::int64_t>(target) + func.Param1);
                break;
            case CLASS_SET:
                target = func.Param1;
                break;
            default:
                break;
        }
    }
    return true;
}

// ---- Gear ----

void CharProperties::ResetGearsProperties()
{
    m_gear = GetDefaults();
}

void CharProperties::UpdateGearsProperties()
{
    ResetGearsProperties();
    LoadGearsProperties();
    RecalcProperties(true);
}

// ---- Derived values ----

float CharProperties::SpeedOf(std::int32_t id) const
{
    return std::max(
        0.0f, 1.0f + static_cast<float>(m_final[static_cast<std::size_t>(id)]) / 256.0f * 0.01f);
}

float CharProperties::PROPS_GetOpacity() const
{
    return std::min(1.0f, SpeedOf(49));
}

std::int32_t CharProperties::PROPS_GetModifiedXP(std::int32_t xp) const
{
    const std::int64_t factor = (static_cast<std::int64_t>(m_final[200]) + 25600) / 100;
    return Wrap((static_cast<std::int64_t>(xp) * factor) >> 8);
}
