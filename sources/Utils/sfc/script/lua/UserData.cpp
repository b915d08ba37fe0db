// The registry of objects that Lua may name. Lua sees only ids: an address in a 32-bit float or
// in a table kept past its object's life would reach a stale or foreign object. The registry is
// made on first use and never destroyed, so that objects that outlive the statics of this file
// (level objects of the application's static managers) still unregister safely.
#include "Utils/sfc/script/lua/UserData.h"

#include <unordered_map>

namespace sfc::script::lua
{

namespace
{

struct Registry
{
    std::unordered_map<std::uint64_t, UserData*> objects;
    /// The last id given; ids start at 1 and are never given again.
    std::uint64_t lastId = 0;
};

/// Constant-initialised, so it is usable before and after every dynamic initialiser.
Registry* s_registry = nullptr;

Registry& TheRegistry()
{
    if (s_registry == nullptr)
    {
        s_registry = new Registry();
    }
    return *s_registry;
}

std::uint64_t Register(UserData* object)
{
    Registry& registry = TheRegistry();
    const std::uint64_t id = ++registry.lastId;
    registry.objects.emplace(id, object);
    return id;
}

}  // namespace

UserData::UserData() : m_luaId(Register(this)) {}

UserData::UserData(const UserData&) : m_luaId(Register(this)) {}

UserData& UserData::operator=(const UserData&)
{
    return *this;
}

UserData::~UserData()
{
    TheRegistry().objects.erase(m_luaId);
}

UserData* UserData::FromLuaId(std::uint64_t id)
{
    const Registry& registry = TheRegistry();
    const auto found = registry.objects.find(id);
    return found != registry.objects.end() ? found->second : nullptr;
}

}  // namespace sfc::script::lua
