#pragma once

#include "Core/Application/Application.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/DesignDataSheetList.h"
#include "Data/Text/StringManager.h"
#include "Game/Items/ItemInstance.h"
#include "Utils/Singleton.h"
#include "support/SampleBundle.h"

#include <gtest/gtest.h>

#include <memory>

/// The sample bundle's design data and texts, in English, for item tests.
class ItemWorld : public ::testing::Test
{
protected:
    ItemWorld()
    {
        m_strings.SetResourceOpener(&OpenBundleFile);
        Singleton<Application>::s_inst.m_stringManager = &m_strings;
    }
    ~ItemWorld() override { Singleton<Application>::s_inst.m_stringManager = nullptr; }

    static int Row(const char* name)
    {
        return Arrays::GetMemberIDByString<Arrays::ItemTable>(name);
    }
    static int PowerRow(const char* name)
    {
        return Arrays::GetMemberIDByString<Arrays::ItemPowerTable>(name);
    }
    /// A stack of quantity pieces of the item row named name.
    static std::unique_ptr<ItemInstance> Make(const char* name, int quantity = 1)
    {
        return ItemInstance::Create(Row(name), quantity);
    }

    SampleArrays m_arrays;
    DesignDataSheetList m_sheets;
    StringManager m_strings{&m_sheets};
};
