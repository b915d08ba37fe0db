#pragma once

#include "Data/PyData/RecordBytes.h"
#include "Game/Scripts/ScriptFile.h"
#include "Game/Scripts/ScriptManager.h"
#include "GameTestPaths.h"
#include "support/CharacterWorld.h"
#include "support/SaveFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

/// The script manager holding the command cases (fixtures/command_cases.pyscript) as its
/// global scripts for the life of the object; a case is run by its script name. The manager is
/// empty again afterwards.
class CommandCases
{
protected:
    CommandCases()
    {
        Scripts().Flush();
        EXPECT_TRUE(LoadCases());
    }
    ~CommandCases() { Scripts().Flush(); }
    CommandCases(const CommandCases&) = delete;
    CommandCases& operator=(const CommandCases&) = delete;

    static ScriptManager& Scripts() { return ScriptManager::s_inst; }
    /// The index of the case named name (asserted to exist).
    static int Case(const char* name)
    {
        const int id = Scripts().GetIDFromName(name, true);
        EXPECT_NE(id, -1) << name;
        return id;
    }
    /// Starts case name for every module and runs one pass of the manager, in skip mode with
    /// skip; whether the case still runs afterwards.
    static bool RunCase(const char* name, bool skip = false)
    {
        const int id = Case(name);
        Scripts().StartScript(id, -1, false);
        if (skip)
        {
            Scripts().SkipScript(-2, false);
        }
        (void)Scripts().ExecuteAllScripts();
        return Scripts().IsScriptRunning(id);
    }
    /// One more pass of the manager; whether case name still runs.
    static bool PassCase(const char* name)
    {
        (void)Scripts().ExecuteAllScripts();
        return Scripts().IsScriptRunning(Case(name));
    }

private:
    static bool LoadCases()
    {
        const RecordBytes::Bytes scripts = Read("command_cases_pyscripts.bin");
        const RecordBytes::Bytes names = Read("command_cases_pyscriptnames.bin");
        RecordBytes::BytesStream scriptStream(scripts);
        RecordBytes::BytesStream nameStream(names);
        ScriptFile file;
        return file.readScripts(&scriptStream, "command_cases") &&
               file.readNames(&nameStream, "command_cases") &&
               Scripts().LoadScripts(file, true, "command_cases");
    }
    static RecordBytes::Bytes Read(const char* name)
    {
        std::ifstream file(std::string(SCRIPT_FIXTURE_DIR) + "/" + name, std::ios::binary);
        EXPECT_TRUE(file.good()) << name;
        return RecordBytes::Bytes(std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>());
    }
};

/// A running level with the sample design data, a save folder and the command cases.
class ScriptCommandWorld : public CharacterWorld, protected CommandCases
{
protected:
    const testing_support::SaveFolder m_saveFolder;
};
