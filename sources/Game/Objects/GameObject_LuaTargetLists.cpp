// The target-list functions of Lua: filters, sort mode, searches by cone or rectangle around a
// centre the script may place, named saved results, and reading the sorted results.
#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectHandle.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Helpers/ObjectSearcher.h"
#include "Game/Objects/GameObject.h"
#include "Utils/Singleton.h"
#include "Utils/sfc/script/lua/Calls.h"

#include <memory>

namespace lua = sfc::script::lua;
using ObjectSearcher::TargetList;

namespace
{

constexpr float DEGREES_PER_RADIAN = 57.295776f;
constexpr float RADIANS_PER_DEGREE = 0.017453292f;
constexpr float ALL_AROUND = 3.14159274f;
constexpr std::size_t RELATIVE_CENTRE_ARGUMENTS = 6;

bool IsNumber(const lua::Arguments& arguments, std::size_t index)
{
    return arguments.is(index, lua::Value::KIND_NUMBER);
}

int Integer(const lua::Arguments& arguments, std::size_t index)
{
    return arguments.integerAt(index);
}

/// Where a search starts and what it walks, read from the arguments after the first two.
struct SearchPlace
{
    Point3D<float> centre;
    std::unique_ptr<ObjectSearcher::IObjectList> ownList;
    ObjectSearcher::IObjectList* list = nullptr;
};

/// The centre (the object, another object, or coordinates absolute or relative to the object's
/// facing) and the source (a saved result list, or the default list of the filters).
SearchPlace PlaceSearch(GameObject& self, const lua::Arguments& arguments)
{
    SearchPlace place;
    place.centre = self.GetPosition();
    const std::size_t count = arguments.size();
    std::size_t sourceIndex = count - 1;
    if (count >= 3)
    {
        if (GameObject* other = arguments.is(2, lua::Value::KIND_USER_DATA)
                                    ? GameObject::FromUser(arguments.at(2)->getPointer())
                                    : nullptr)
        {
            place.centre = other->GetPosition();
            sourceIndex = 3;
        }
        else if (count >= 5 && IsNumber(arguments, 2) && IsNumber(arguments, 3) &&
                 IsNumber(arguments, 4))
        {
            const float a = arguments.at(2)->getNumber();
            const float b = arguments.at(3)->getNumber();
            const float c = arguments.at(4)->getNumber();
            const lua::Value* relative = arguments.at(5);
            if (relative != nullptr && relative->isBool() && relative->getBool())
            {
                Point3D<float> facing;
                self.GetLookAtVec(facing);
                // Sideways is the up axis crossed with the facing.
                const Point3D<float> side(-facing.y, facing.x, 0.0f);
                place.centre =
                    self.GetPosition() + side * a + facing * b + Point3D<float>(0.0f, 0.0f, c);
            }
            else
            {
                place.centre = Point3D<float>(a, b, c);
            }
            sourceIndex = RELATIVE_CENTRE_ARGUMENTS;
        }
    }
    TargetList& targets = self.GetTargetList();
    const lua::Value* source = arguments.at(sourceIndex);
    if (source != nullptr && source->isBool() && source->getBool())
    {
        place.list = targets.GetResultsBackup(ObjectSearcher::DEFAULT_BACKUP);
    }
    else if (source != nullptr && source->isString())
    {
        place.list = targets.GetResultsBackup(source->getString());
    }
    if (place.list != nullptr)
    {
        return place;
    }
    ObjectManager* objects = ObjectManager::GetInstance();
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    if ((targets.GetCharacterFilter() & ObjectSearcher::CHARACTER_FILTER_PLAYER) != 0)
    {
        if (players != nullptr)
        {
            place.ownList = std::make_unique<ObjectSearcher::PlayerList>(*players);
        }
    }
    else if (objects == nullptr)
    {
        return place;
    }
    else if (targets.GetObjectFilter() == ObjectSearcher::OBJECT_FILTER_CHARACTERS)
    {
        place.ownList = std::make_unique<ObjectSearcher::CharacterList>(objects->GetCharacters());
    }
    else
    {
        place.ownList =
            std::make_unique<ObjectSearcher::RoomObjectList>(objects->GetRoomObjectsList());
    }
    place.list = place.ownList.get();
    return place;
}

}  // namespace

void GameObject::_SetTargetListCharacterFilter(const LuaArgs& arguments, LuaResults&, void* object)
{
    GameObject* self = FromUser(object);
    if (self != nullptr && IsNumber(arguments, 0))
    {
        self->GetTargetList().SetCharacterFilter(Integer(arguments, 0));
    }
}

void GameObject::_SetTargetListObjectFilter(const LuaArgs& arguments, LuaResults&, void* object)
{
    GameObject* self = FromUser(object);
    if (self != nullptr && IsNumber(arguments, 0))
    {
        self->GetTargetList().SetObjectFilter(Integer(arguments, 0));
    }
}

void GameObject::_SetTargetListSorting(const LuaArgs& arguments, LuaResults&, void* object)
{
    GameObject* self = FromUser(object);
    if (self != nullptr && IsNumber(arguments, 0))
    {
        self->GetTargetList().Resort(Integer(arguments, 0));
    }
}

void GameObject::_TargetListResort(const LuaArgs& arguments, LuaResults& results, void* object)
{
    // The list's Resort both installs the order and empties the results.
    _SetTargetListSorting(arguments, results, object);
}

void GameObject::_TargetListSearch(const LuaArgs& arguments, LuaResults&, void* object)
{
    GameObject* self = FromUser(object);
    if (self == nullptr || !IsNumber(arguments, 0) ||
        (arguments.size() >= 2 && !IsNumber(arguments, 1)))
    {
        return;
    }
    SearchPlace place = PlaceSearch(*self, arguments);
    if (place.list == nullptr)
    {
        return;
    }
    const float angle = arguments.size() == 1
                            ? ALL_AROUND
                            : arguments.at(1)->getNumber() * RADIANS_PER_DEGREE * 0.5f;
    self->GetTargetList().Search(place.centre, arguments.at(0)->getNumber(), angle, *place.list);
}

void GameObject::_TargetListSearchRect(const LuaArgs& arguments, LuaResults&, void* object)
{
    GameObject* self = FromUser(object);
    if (self == nullptr || !IsNumber(arguments, 0) || !IsNumber(arguments, 1))
    {
        return;
    }
    SearchPlace place = PlaceSearch(*self, arguments);
    if (place.list != nullptr)
    {
        self->GetTargetList().SearchRect(place.centre, arguments.at(0)->getNumber(),
                                         arguments.at(1)->getNumber(), *place.list);
    }
}

void GameObject::_TargetListBackup(const LuaArgs& arguments, LuaResults&, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        self->GetTargetList().BackupResults(arguments.is(0, lua::Value::KIND_STRING)
                                                ? arguments.at(0)->getString()
                                                : ObjectSearcher::DEFAULT_BACKUP);
    }
}

void GameObject::_IsTargetListEmpty(const LuaArgs&, LuaResults& results, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        results.add().setBool(self->GetTargetList().IsEmpty());
    }
}

void GameObject::_GetTargetListSize(const LuaArgs&, LuaResults& results, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        results.pushInteger(self->GetTargetList().GetSize());
    }
}

void GameObject::_GetTargetListTop(const LuaArgs&, LuaResults& results, void* object)
{
    GameObject* self = FromUser(object);
    if (self == nullptr)
    {
        return;
    }
    const ObjectSearcher::TargetInfo* top = self->GetTargetList().GetTop();
    GameObject* found = top != nullptr ? static_cast<GameObject*>(top->object) : nullptr;
    if (found == nullptr)
    {
        // Not nil: scripts ask IsTargetListEmpty first. A removed object is no result either.
        results.add().setPointer(nullptr);
        return;
    }
    results.add().setUserData(found);
    results.add().setNumber(top->distance);
    results.add().setNumber(top->angle * DEGREES_PER_RADIAN);
    results.add().setBool(top->character);
    results.add().setNumber(top->lateral);
}

void GameObject::_PopTargetList(const LuaArgs&, LuaResults&, void* object)
{
    if (GameObject* self = FromUser(object))
    {
        self->GetTargetList().Pop();
    }
}
