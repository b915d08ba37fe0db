#pragma once

#include <memory>
#include <string>

class GameObject;

/// A world object's own script (a file of "data/scripts/objects/"): functions the object calls
/// by name at moments of its life. Scripts are made by the loader that the scripting layer
/// installs in the script manager; without one, objects run without scripts. Owned by its
/// object; main thread only.
class ObjectScript
{
public:
    /// What a script function gave back as its first value.
    enum class Answer
    {
        NOTHING,  ///< no value, a value that is not a boolean, or no such function
        YES,
        NO,
    };

    virtual ~ObjectScript() = default;
    /// Calls function with one object argument.
    virtual Answer Call(const char* function, GameObject* argument) = 0;
    /// Calls function with one text argument.
    virtual void Call(const char* function, const char* argument) = 0;

    /// Makes the script of a file path, or null when there is no such script.
    using Loader = std::unique_ptr<ObjectScript> (*)(const std::string& path);
};
