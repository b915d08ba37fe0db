#pragma once

#include "Data/PyData/RecordBytes.h"
#include "Game/Scripts/ScriptFile.h"
#include "Game/Scripts/ScriptManager.h"
#include "GameTestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace testing_support
{

/// The bytes of a compiled script fixture file.
inline RecordBytes::Bytes ReadScriptFixture(const char* name)
{
    std::ifstream file(std::string(SCRIPT_FIXTURE_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    return RecordBytes::Bytes(std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>());
}

/// Loads the flow case set (fixtures/flow_cases.pyscript) into the script manager as the global
/// set or as the level's; false when refused.
inline bool LoadFlowCases(bool global)
{
    ScriptFile file;
    const RecordBytes::Bytes scripts = ReadScriptFixture("flow_cases_pyscripts.bin");
    const RecordBytes::Bytes names = ReadScriptFixture("flow_cases_pyscriptnames.bin");
    RecordBytes::BytesStream scriptStream(scripts);
    RecordBytes::BytesStream nameStream(names);
    return file.readScripts(&scriptStream, "flow_cases") &&
           file.readNames(&nameStream, "flow_cases") &&
           ScriptManager::s_inst.LoadScripts(file, global, "flow_cases");
}

}  // namespace testing_support
