#pragma once

/// Books the blocks the calling thread allocates while it lives under a named memory-monitor
/// context, nested in the context in force, when the monitor switch is on as it is made. The
/// context is left when it ends, even if the switch went off meanwhile. The monitor tells
/// contexts apart by the address of their name, so callers pass one of the names below.
class MemoryContext
{
public:
    explicit MemoryContext(const char* name);
    ~MemoryContext();
    MemoryContext(const MemoryContext&) = delete;
    MemoryContext& operator=(const MemoryContext&) = delete;

    /// The contexts of the game's loading and script work.
    static constexpr char LOAD_SCENE[] = "LoadScene";
    static constexpr char LUA_CALL[] = "LuaCall";
    static constexpr char LUA_LOAD[] = "LuaLoad";
    static constexpr char NEW_LUABIND[] = "new_luabind";
    static constexpr char PF_LOAD_ROOM[] = "PFLoadRoom";
    static constexpr char PF_POST_LOAD[] = "PFPostLoad";
    static constexpr char RANDOM_MAP[] = "RandomMap";
    static constexpr char AI_SCRIPT[] = "AIScript";
    /// The contexts of the character animation sets: loading, compiling, animator creation.
    static constexpr char ANIM_SET_ADD_ANIM[] = "AnimSetAddAnim";
    static constexpr char ANIM_SET_COMPILE[] = "AnimSetCompile";
    static constexpr char ANIM_SET_INSTANCE[] = "AnimSetInstance";

private:
    bool m_entered;
};
