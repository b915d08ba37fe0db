// fxdbg tweak: lists tweakables, reads their values and sets one variable.
#include "Commands.h"

#include "fxdbg/Decode.h"
#include "fxdbg/Tweak.h"

#include <cstdio>

namespace fxdbg
{
namespace
{

void printValues(const std::vector<TweakValue>& values)
{
    for (const TweakValue& value : values)
    {
        std::printf("  %s %s = %s%s%s\n", value.type.c_str(), value.name.c_str(),
                    value.value.c_str(), value.desc.empty() ? "" : "  # ", value.desc.c_str());
    }
}

bool currentValues(Connection& connection, std::uint32_t id, std::vector<TweakValue>& values,
                   int timeoutMs)
{
    Message message;
    std::uint32_t answeredId = 0;
    std::string document;
    return connection.send(GET_TWEAKABLE_VALUES, u32Payload({id})) &&
           connection.receiveType(TWEAKABLE_VALUES, message, timeoutMs) &&
           decodeTweakableValues(message, answeredId, document) && answeredId == id &&
           parseValues(document, values);
}

}  // namespace

bool collectUntilAnswered(Connection& connection, std::uint32_t request,
                          const std::vector<std::uint8_t>& payload, std::uint32_t type,
                          std::vector<Message>& messages, int timeoutMs)
{
    if (!connection.send(request, payload) || !connection.send(GET_TIME, {}))
    {
        return false;
    }
    Message message;
    while (connection.receive(message, timeoutMs))
    {
        if (message.type == TIME)
        {
            return true;
        }
        if (message.type == type)
        {
            messages.push_back(message);
        }
    }
    return false;
}

int runTweak(Connection& connection, const std::vector<std::string>& arguments, int timeoutMs)
{
    const bool get = !arguments.empty() && arguments[0] == "get" && arguments.size() == 2;
    const bool set = !arguments.empty() && arguments[0] == "set" && arguments.size() == 4;
    if (!arguments.empty() && !get && !set)
    {
        std::fprintf(stderr,
                     "fxdbg: tweak takes nothing, \"get NAME\" or \"set NAME VAR VALUE\"\n");
        return 2;
    }
    std::vector<Message> announced;
    if (!collectUntilAnswered(connection, GET_TWEAKABLES, {}, TWEAKABLE_ADDED, announced,
                              timeoutMs))
    {
        std::fprintf(stderr, "fxdbg: the game did not list its tweakables\n");
        return 1;
    }
    std::vector<Tweakable> tweakables;
    for (const Message& message : announced)
    {
        Tweakable tweakable;
        if (!decodeTweakableAdded(message, tweakable))
        {
            std::fprintf(stderr, "fxdbg: a malformed tweakable announcement\n");
            return 1;
        }
        tweakables.push_back(tweakable);
    }
    if (arguments.empty())
    {
        for (const Tweakable& tweakable : tweakables)
        {
            std::vector<TweakValue> values;
            std::printf("%s (id %u)\n", tweakable.name.c_str(), tweakable.id);
            if (parseValues(tweakable.document, values))
            {
                printValues(values);
            }
        }
        return 0;
    }
    const Tweakable* target = nullptr;
    for (const Tweakable& tweakable : tweakables)
    {
        target = tweakable.name == arguments[1] ? &tweakable : target;
    }
    std::vector<TweakValue> values;
    if (target == nullptr || !currentValues(connection, target->id, values, timeoutMs))
    {
        std::fprintf(stderr, "fxdbg: no tweakable \"%s\" answered\n", arguments[1].c_str());
        return 1;
    }
    if (set)
    {
        const TweakValue* variable = nullptr;
        for (const TweakValue& value : values)
        {
            variable = value.name == arguments[2] ? &value : variable;
        }
        if (variable == nullptr)
        {
            std::fprintf(stderr, "fxdbg: %s has no variable \"%s\"\n", arguments[1].c_str(),
                         arguments[2].c_str());
            return 1;
        }
        std::vector<std::uint8_t> payload = u32Payload({target->id});
        const std::vector<std::uint8_t> document =
            valuesDocument({variable->type, variable->name, arguments[3], "", ""});
        payload.insert(payload.end(), document.begin(), document.end());
        if (!connection.send(SET_TWEAKABLE_VALUES, payload) ||
            !currentValues(connection, target->id, values, timeoutMs))
        {
            std::fprintf(stderr, "fxdbg: the game did not take the value\n");
            return 1;
        }
    }
    std::printf("%s (id %u)\n", target->name.c_str(), target->id);
    printValues(values);
    return 0;
}

}  // namespace fxdbg
