#pragma once

#include "Data/PyData/PyDataStructs_script_commands.h"
#include "Utils/IStreamBase.h"
#include "Utils/memory/CustomAlloc.h"

#include <array>
#include <cstdint>
#include <memory>

/// Creates an empty command record (every pointer null, every value 0); the caller owns it and
/// releases it with ReleaseScriptCmdData. Never null.
using ScriptCmdDataCreator = Structs::ScriptCmd* (*)();

/// The number of level-script commands; their ids run from 0 to SCRIPT_CMD_COUNT - 1.
constexpr std::uint32_t SCRIPT_CMD_COUNT = 80;

/// A new, unread record of the command record type T from the game heap (hint 0). Never null;
/// the caller owns it.
template <class T>
Structs::ScriptCmd* GetNewScriptCmdDataInstance()
{
    return new (MEMORY_HINT_DEFAULT) T();
}

/// The creators of the command records, indexed by command id.
extern const std::array<ScriptCmdDataCreator, SCRIPT_CMD_COUNT> s_scriptCmdDataMap;

/// Releases a command record: finalize, then delete. Accepts null.
void ReleaseScriptCmdData(Structs::ScriptCmd* record);

/// Releases the command record it holds through ReleaseScriptCmdData.
struct ScriptCmdDataDeleter
{
    void operator()(Structs::ScriptCmd* record) const { ReleaseScriptCmdData(record); }
};

/// An owned command record.
using ScriptCmdDataPtr = std::unique_ptr<Structs::ScriptCmd, ScriptCmdDataDeleter>;

/// Reads the command at the stream's read position: peeks its u32 command id, creates the record
/// of that id and lets it read itself (the id again as ID, then its fields). Null, with an error
/// logged under source, when the id cannot be read or names no command, or the record's bytes
/// are short or its counts pass the bytes left; the read position is then unspecified.
[[nodiscard]] ScriptCmdDataPtr ReadScriptCmdData(IStreamBase* stream, const char* source);
