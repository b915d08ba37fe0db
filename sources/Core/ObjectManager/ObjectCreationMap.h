#pragma once

#include <memory>

class ObjectBase;

/// One entry of the type-name factory: the type name as level files give it (static text) and
/// the function that allocates an object of that type with the hinted new.
struct ObjectCreationEntry
{
    const char* typeName;
    std::unique_ptr<ObjectBase> (*create)();
};

/// The entry whose type name equals gameType (exact, case-sensitive), or null; not owned.
const ObjectCreationEntry* FindObjectCreator(const char* gameType);
