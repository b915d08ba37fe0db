#include "Shell/LaunchNotification.h"

#include "Utils/Utf8Text.h"

#include "ferrix/os/Printer.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{

constexpr std::size_t MAX_USER_NAME_BYTES = 31;

/// The integer value of a number or of the digits a string starts with; false otherwise.
bool IntegerValue(const nlohmann::json& value, long long& out)
{
    if (value.is_number_integer())
    {
        out = value.get<long long>();
        return true;
    }
    if (value.is_number_float())
    {
        const double number = value.get<double>();
        if (!(number > -9.0e18 && number < 9.0e18))
        {
            return false;
        }
        out = static_cast<long long>(number);
        return true;
    }
    if (value.is_string())
    {
        const std::string& text = value.get_ref<const std::string&>();
        const char* begin = text.c_str();
        while (*begin == ' ')
        {
            ++begin;
        }
        const auto [ptr, error] = std::from_chars(begin, text.c_str() + text.size(), out);
        return error == std::errc() && ptr != begin;
    }
    return false;
}

const nlohmann::json* Member(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
    {
        return nullptr;
    }
    const auto found = object.find(key);
    return found != object.end() ? &*found : nullptr;
}

}  // namespace

bool loadPushNotifyOptions(const std::string& json, bool launch, PushInvitation& out)
{
    if (json.empty())
    {
        return false;
    }
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded())
    {
        ferrix::os::Printer::log("push notification: the payload is not JSON", ferrix::ELL_WARNING);
        return false;
    }
    const nlohmann::json* payload = launch ? Member(root, "remoteNotification") : &root;
    if (payload == nullptr)
    {
        return false;
    }
    const nlohmann::json* type = Member(*payload, "type");
    if (type == nullptr || !type->is_string() || type->get_ref<const std::string&>() != "play")
    {
        return false;
    }
    const nlohmann::json* game = Member(*payload, "fromQGI");
    long long gameId = 0;
    if (game == nullptr || !IntegerValue(*game, gameId) || gameId != INVITING_GAME_ID)
    {
        return false;
    }
    out = PushInvitation();
    if (const nlohmann::json* name = Member(*payload, "username");
        name != nullptr && name->is_string())
    {
        // Cut on a character boundary: a name never ends in half a character.
        const std::string& text = name->get_ref<const std::string&>();
        out.userName.assign(text, 0,
                            Utf8PrefixBytes(text.data(), text.size(), MAX_USER_NAME_BYTES));
    }
    const nlohmann::json* aps = Member(*payload, "aps");
    const nlohmann::json* alert = aps != nullptr ? Member(*aps, "alert") : nullptr;
    const nlohmann::json* body = alert != nullptr ? Member(*alert, "body") : nullptr;
    if (body != nullptr && body->is_string())
    {
        out.alertBody = body->get_ref<const std::string&>();
    }
    return true;
}

std::string RemoteNotificationOf(const std::string& launchJson)
{
    const nlohmann::json root = nlohmann::json::parse(launchJson, nullptr, false);
    const nlohmann::json* payload =
        root.is_discarded() ? nullptr : Member(root, "remoteNotification");
    return payload != nullptr ? payload->dump() : std::string();
}

bool ReadLaunchPayloadFile(const std::string& path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        ferrix::os::Printer::log("the launch payload cannot be read", path.c_str(),
                                 ferrix::ELL_ERROR);
        return false;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return true;
}
