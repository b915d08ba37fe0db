#pragma once

#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Objects/Containers/Container.h"

/// A container whose design data is a row of Table (sound, keep-solid flag, loot, script and
/// visual),
/// found by its "data_desc" name. Every answer is -1 or false without a row.
template <class Table>
class TableContainer : public Container
{
public:
    using Container::Container;

    int GetDataId() const override
    {
        return m_dataName.empty() ? -1 : Arrays::GetMemberIDByString<Table>(m_dataName.c_str());
    }
    int GetVisual() const override
    {
        const auto* row = Arrays::RowAt<Table>(m_dataId);
        return row != nullptr ? row->Visual : -1;
    }
    int GetLoot() const override
    {
        const auto* row = NamedRow();
        return row != nullptr ? row->Loot : -1;
    }
    bool KeepPhysics() const override
    {
        const auto* row = NamedRow();
        return row != nullptr && row->KeepSolid;
    }
    const char* GetScript() const override
    {
        const auto* row = Arrays::RowAt<Table>(m_dataId);
        return row != nullptr ? row->Script : nullptr;
    }
    int GetSound() const override
    {
        const auto* row = NamedRow();
        return row != nullptr ? row->InteractSound : -1;
    }

private:
    /// The row of the "data_desc" name, looked up at each call; null without one.
    auto NamedRow() const { return Arrays::RowAt<Table>(GetDataId()); }
};
