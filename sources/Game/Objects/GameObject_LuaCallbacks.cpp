// The functions every game object gives Lua: identity and kind queries, the lock, the position,
// and (GameObject_LuaTargetLists.cpp) the target list. Each checks its arguments first and, on a
// mismatch, returns no value and changes nothing.
#include "Core/ObjectManager/ObjectHandle.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Objects/GameObject.h"
#include "Game/Scripts/LuaScript.h"

namespace lua = sfc::script::lua;

GameObject* GameObject::FromUser(void* user)
{
    return dynamic_cast<GameObject*>(static_cast<lua::UserData*>(user));
}

void GameObject::createBindings(lua::Binder& binder)
{
    void* self = static_cast<lua::UserData*>(this);
    struct Entry
    {
        const char* name;
        lua::Callback callback;
        bool global;
        bool method;
    };
    static constexpr Entry ENTRIES[] = {
        {"LOCK", &_Lock, false, true},
        {"UNLOCK", &_Unlock, false, true},
        {"GetID", &_GetID, true, true},
        {"GetName", &_GetName, true, true},
        {"GetSelf", &_GetSelf, true, false},
        {"GetObjectByName", &_GetObjectByName, true, false},
        {"IsDead", &_IsDead, true, true},
        {"IsCharacter", &_IsCharacter, true, true},
        {"IsPlayer", &_IsPlayer, true, true},
        {"IsDoor", &_IsDoor, true, true},
        {"GetPosition", &_GetPosition, true, true},
        {"SetTargetListCharacterFilter", &_SetTargetListCharacterFilter, true, true},
        {"SetTargetListObjectFilter", &_SetTargetListObjectFilter, true, true},
        {"SetTargetListSorting", &_SetTargetListSorting, true, true},
        {"TargetListSearch", &_TargetListSearch, true, true},
        {"TargetListSearchRect", &_TargetListSearchRect, true, true},
        {"TargetListResort", &_TargetListResort, true, true},
        {"TargetListBackup", &_TargetListBackup, true, true},
        {"IsTargetListEmpty", &_IsTargetListEmpty, true, true},
        {"GetTargetListSize", &_GetTargetListSize, true, true},
        {"GetTargetListTop", &_GetTargetListTop, true, true},
        {"PopTargetList", &_PopTargetList, true, true},
    };
    for (const Entry& entry : ENTRIES)
    {
        if (entry.global)
        {
            binder.bindFunction(entry.name, entry.callback, self);
        }
        if (entry.method)
        {
            binder.bindMethod(entry.name, entry.callback);
        }
    }
}

void GameObject::LoadExternalScript(const char* name, const char* folder)
{
    m_externalScript.reset();
    if (name == nullptr || name[0] == '\0')
    {
        return;
    }
    auto script = std::make_unique<LuaScript>(false);
    createBindings(script->GetBinder());
    if (folder != nullptr)
    {
        script->SetFolder(folder);
    }
    if (script->Load(name))
    {
        m_externalScript = std::move(script);
    }
}

bool GameObject::CallExternalScript(const char* function, GameObject* argument)
{
    if (!m_externalScript)
    {
        return true;
    }
    lua::Arguments arguments;
    if (argument != nullptr)
    {
        arguments.add().setUserData(argument);
    }
    lua::ReturnValues results;
    m_externalScript->Call(function, arguments, results);
    const lua::Value* first = results.at(0);
    return first == nullptr || !first->isBool() || first->getBool();
}

void GameObject::CallExternalScriptText(const char* function, const char* text)
{
    if (m_externalScript)
    {
        lua::Arguments arguments;
        arguments.add().setString(text);
        m_externalScript->Call(function, arguments);
    }
}

// ---- Identity and kind ----

void GameObject::_Lock(const LuaArgs&, LuaResults&, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        self->Lock();
    }
}

void GameObject::_Unlock(const LuaArgs&, LuaResults&, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        self->Unlock();
    }
}

void GameObject::_GetID(const LuaArgs&, LuaResults& results, void* object)
{
    // The object's id, never its address: it names the object only while the object lives.
    if (GameObject* self = FromUser(object))
    {
        results.add().setLuaId(self);
    }
}

void GameObject::_GetName(const LuaArgs&, LuaResults& results, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        results.add().setString(self->GetName().c_str());
    }
}

void GameObject::_GetSelf(const LuaArgs&, LuaResults& results, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        results.add().setUserData(self);
    }
}

void GameObject::_GetObjectByName(const LuaArgs& arguments, LuaResults& results, void*)
{
    ObjectManager* objects = ObjectManager::GetInstance();
    if (arguments.size() != 1 || !arguments.is(0, lua::Value::KIND_STRING) || objects == nullptr)
    {
        return;
    }
    ObjectBase* found =
        objects->GetObjectByName(arguments.at(0)->getString(), -1, false).GetObject();
    // Absent objects reach Lua as nil.
    results.add().setUserData(found);
}

void GameObject::_IsDead(const LuaArgs&, LuaResults& results, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        results.add().setBool(self->IsDead());
    }
}

void GameObject::_IsCharacter(const LuaArgs&, LuaResults& results, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        results.add().setBool(self->IsCharacter());
    }
}

void GameObject::_IsPlayer(const LuaArgs&, LuaResults& results, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        results.add().setBool(self->IsPlayer());
    }
}

void GameObject::_IsDoor(const LuaArgs&, LuaResults& results, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        results.add().setBool(self->GetType() == GO_DOOR);
    }
}

void GameObject::_GetPosition(const LuaArgs&, LuaResults& results, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        const Point3D<float>& position = self->GetPosition();
        results.add().setNumber(position.x);
        results.add().setNumber(position.y);
        results.add().setNumber(position.z);
    }
}
